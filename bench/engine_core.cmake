add_executable(bench_strings ${CMAKE_CURRENT_LIST_DIR}/strings_bench.cpp)
target_link_libraries(bench_strings PRIVATE engine_core benchmark::benchmark_main)
