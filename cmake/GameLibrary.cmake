# game_library(NAME DEPS... [PRIVATE DEPS...]): one static library from
# every .cpp in the calling folder. Headers are included from the top
# folder, e.g. #include "engine/core/mem.h". The DEPS after PRIVATE are
# linked but their include paths stay with this library: that is how the
# platform layer keeps SDL, OpenGL and curl to itself.
function(game_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PRIVATE")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS} PRIVATE ${arg_PRIVATE})
endfunction()

# game_test_suite(NAME DEPS...): one GoogleTest executable from every .cpp
# in the calling folder, registered with CTest.
function(game_test_suite name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} test_support GTest::gmock)
  game_sanitizer_defaults(${name})
  target_compile_definitions(${name} PRIVATE
    GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    GAME_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

# Sanitizer run-time defaults (leak suppressions for the GL driver) are
# compiled into each executable of a sanitizer build.
function(game_sanitizer_defaults target)
  if(GAME_SANITIZE OR GAME_FUZZ)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
  endif()
endfunction()
