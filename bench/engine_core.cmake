add_executable(bench_strings ${CMAKE_CURRENT_LIST_DIR}/strings_bench.cpp)
target_link_libraries(bench_strings PRIVATE engine_core benchmark::benchmark_main)
add_executable(bench_files ${CMAKE_CURRENT_LIST_DIR}/files_bench.cpp)
target_link_libraries(bench_files PRIVATE engine_core benchmark::benchmark_main)
