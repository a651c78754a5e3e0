# Sprites through our device's batch against SDL's own renderer.
add_executable(bench_sprites ${CMAKE_CURRENT_LIST_DIR}/sprites_bench.cpp)
target_link_libraries(bench_sprites PRIVATE platform_gpu PkgConfig::SDL2)
