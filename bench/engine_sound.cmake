add_executable(bench_sound ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp)
target_include_directories(bench_sound PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_sound PRIVATE engine_sound platform_audio PkgConfig::VORBISENC benchmark::benchmark_main)
