# Each folder of the player is its own library, and a library's sources see
# only the headers of the libraries it links. A library does not publish the
# source tree: it publishes a folder of the build that holds one link, to its
# own source folder. So "audio/" can include "base/..." because it links
# lumnika_base, and an include of "app/..." from it fails to compile.
#
# lumnika_library(<target> <folder> SOURCES ... LINKS ...)
function(lumnika_library target folder)
  cmake_parse_arguments(L "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  lumnika_warnings(${target})
  lumnika_expose(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${L_LINKS})
endfunction()

# lumnika_compile_in_groups(<folder> ...): the static libraries made in the
# folders (and their subfolders) compile their sources a few at a time as one
# unit, so the heavy system headers (SDL, GTK, Boost) are read once per group
# instead of once per file: a build from scratch takes far less. Names in
# anonymous namespaces then meet those of the other files of their group, so
# a file whose helper names clash with another's is kept out of its group
# (SKIP_UNITY_BUILD_INCLUSION) or its names made distinct.
option(LUMNIKA_UNITY_BUILD "Compile the player's libraries in groups of sources" ON)
function(lumnika_compile_in_groups)
  if(NOT LUMNIKA_UNITY_BUILD)
    return()
  endif()
  foreach(folder ${ARGN})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
      endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    if(subfolders)
      lumnika_compile_in_groups(${subfolders})
    endif()
  endforeach()
endfunction()

# lumnika_expose(<target> <folder>): the folder's headers, as "<folder>/x.h",
# to the target and to whatever links it.
function(lumnika_expose target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
