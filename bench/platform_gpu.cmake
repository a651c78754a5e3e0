# Sprites through our device, through the engine's renderer, and through
# SDL's own renderer.
add_executable(bench_sprites ${CMAKE_CURRENT_LIST_DIR}/sprites_bench.cpp)
target_link_libraries(bench_sprites PRIVATE engine_graphics platform_gpu PkgConfig::SDL2)
