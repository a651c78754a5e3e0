# game_add_subdirs(): adds every sub-folder of the calling folder that has a
# CMakeLists.txt, in name order.
function(game_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# game_existing_targets(OUT NAMES...): the names among NAMES that are targets.
function(game_existing_targets out)
  set(found)
  foreach(name ${ARGN})
    if(TARGET ${name})
      list(APPEND found ${name})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
