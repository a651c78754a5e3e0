add_executable(bench_mixer ${CMAKE_CURRENT_LIST_DIR}/mixer_bench.cpp)
target_include_directories(bench_mixer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_mixer PRIVATE engine_sound platform_audio PkgConfig::VORBISENC benchmark::benchmark_main)
