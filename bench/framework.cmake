add_executable(bench_framework ${CMAKE_CURRENT_LIST_DIR}/framework_bench.cpp)
target_link_libraries(bench_framework PRIVATE framework benchmark::benchmark_main)
