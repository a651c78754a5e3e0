add_executable(bench_framework ${CMAKE_CURRENT_LIST_DIR}/framework_bench.cpp)
target_link_libraries(bench_framework PRIVATE framework benchmark::benchmark_main)
# The scene tree's per-frame walks over 10,000 nodes.
add_executable(bench_scene ${CMAKE_CURRENT_LIST_DIR}/scene_bench.cpp)
target_link_libraries(bench_scene PRIVATE framework benchmark::benchmark_main)
