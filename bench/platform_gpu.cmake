# The same sprite scene through the engine's renderer, SDL's batched OpenGL
# renderer and a plain GL 3.3 program. GL entry points come through SDL.
add_executable(bench_sprites ${CMAKE_CURRENT_LIST_DIR}/sprites_bench.cpp)
target_link_libraries(bench_sprites PRIVATE engine_graphics platform_gpu platform_window PkgConfig::SDL2)
