# Sprites loaded from PNG files into textures and atlas pages, against the
# same files decoded by libpng alone.
find_package(PNG REQUIRED)
add_executable(bench_sprite_load ${CMAKE_CURRENT_LIST_DIR}/sprite_load_bench.cpp)
target_include_directories(bench_sprite_load PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_sprite_load PRIVATE engine_graphics platform_gpu platform_window PNG::PNG)
