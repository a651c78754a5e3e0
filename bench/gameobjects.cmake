# One frame of the game scene: the root with 500 sorted objects and the water.
if(TARGET gameobjects)
  add_executable(bench_game_layers ${CMAKE_CURRENT_LIST_DIR}/game_layers_bench.cpp)
  target_link_libraries(bench_game_layers PRIVATE gameobjects benchmark::benchmark)
  target_compile_definitions(bench_game_layers PRIVATE GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

# The level: loading the demo levels, route search, walking workers.
if(TARGET gameobjects)
  add_executable(bench_level ${CMAKE_CURRENT_LIST_DIR}/level_bench.cpp)
  target_link_libraries(bench_level PRIVATE gameobjects benchmark::benchmark)
  target_compile_definitions(bench_level PRIVATE GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
