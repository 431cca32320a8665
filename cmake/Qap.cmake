# Helpers shared by the subsystem libraries, the programs and the tests.

# Our own code builds warning-clean.
function(qap_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# One static library per subsystem: every source below the listed sub-folders belongs to it,
# so adding a unit is adding its files.
function(qap_subsystem_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINK" ${ARGN})
  set(globs)
  foreach(folder ${ARG_FOLDERS})
    list(APPEND globs ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  qap_warnings(${name})
endfunction()
