# Helpers shared by the subsystem libraries, the programs and the tests.

# Our own code builds warning-clean.
function(qap_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# One static library per subsystem: every source below the listed sub-folders belongs to it,
# so adding a unit is adding its files. PUBLIC lists what its headers need (lower libraries
# first), PRIVATE what only its .cpp files need.
#
# A library exposes only its own include folder: <build>/include/<name> holds one link, <name>,
# to its source folder, so "<name>/sub/File.h" is found by a target that links it and by no
# other.
function(qap_subsystem_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;PUBLIC;PRIVATE" ${ARGN})
  set(globs)
  foreach(folder ${ARG_FOLDERS})
    list(APPEND globs ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  add_library(${name} STATIC ${sources})
  set(include_root ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${include_root})
  if(NOT IS_SYMLINK ${include_root}/${name})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  qap_warnings(${name})
endfunction()
