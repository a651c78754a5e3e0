# The whole game: start-up of the real executable, and the game's own loop
# in process for a frame of each level and memory over a long menu run.
if(TARGET game)
  add_executable(bench_start ${CMAKE_CURRENT_LIST_DIR}/start_bench.cpp)
  target_include_directories(bench_start PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_start PRIVATE GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GAME_EXE="$<TARGET_FILE:game>")
  add_dependencies(bench_start game)
endif()

if(TARGET game_main)
  foreach(name frame memory)
    add_executable(bench_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_bench.cpp)
    target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(bench_${name} PRIVATE game_main)
    target_compile_definitions(bench_${name} PRIVATE GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endforeach()
endif()
