add_executable(bench_particles ${CMAKE_CURRENT_LIST_DIR}/particles_bench.cpp)
target_link_libraries(bench_particles PRIVATE particles benchmark::benchmark_main)
