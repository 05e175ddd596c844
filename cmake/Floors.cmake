# Each folder of the player is its own library on a floor, and a library
# links only libraries of lower floors: the build refuses anything else at
# configure time, naming both libraries. A library's sources see only the
# headers of the libraries it links: it does not publish the source tree but
# a folder of the build that holds one link, to its own source folder. So
# "audio/" can include "base/..." because it links lumnika_base, and an
# include of "app/..." from it fails to compile.
#
# The floors, from the ground up (docs/ARCHITECTURE.md draws them):
#   0  platform/win
#   1  platform/gfx, platform/sound, platform/media, resources (on win)
#   2  base
#   3  archive
#   4  audio, effects (side by side: effects never sees the playback)
#   5  panel
#   6  app
#
# lumnika_library(<target> <folder> FLOOR <n> SOURCES ...
#                 [LINKS ...] [PRIVATE_LINKS ...])
# LINKS are public, PRIVATE_LINKS private; either may name libraries of the
# player (lower floors only) and outside libraries.
function(lumnika_library target folder)
  cmake_parse_arguments(L "" "FLOOR" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT L_FLOOR MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${target}: give its floor, FLOOR <n> (cmake/Floors.cmake)")
  endif()
  foreach(linked ${L_LINKS} ${L_PRIVATE_LINKS})
    lumnika_check_floor(${target} ${L_FLOOR} ${linked})
  endforeach()
  add_library(${target} STATIC ${L_SOURCES})
  set_target_properties(${target} PROPERTIES LUMNIKA_FLOOR ${L_FLOOR})
  lumnika_warnings(${target})
  lumnika_expose(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${L_LINKS} PRIVATE ${L_PRIVATE_LINKS})
endfunction()

# A library of the player may link `linked` only if it lies on a lower floor.
# The folders are added from the ground up, so one that is not made yet is
# on the same floor or a higher one.
function(lumnika_check_floor target floor linked)
  if(NOT linked MATCHES "^lumnika_")
    return()
  endif()
  if(NOT TARGET ${linked})
    message(FATAL_ERROR "${target} (floor ${floor}) links ${linked}, which is not on a lower floor "
                        "(it is made later): a library links only the floors below it")
  endif()
  get_target_property(linked_floor ${linked} LUMNIKA_FLOOR)
  if(NOT linked_floor MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${target} (floor ${floor}) links ${linked}, which is not a library of a floor")
  endif()
  if(NOT linked_floor LESS floor)
    message(FATAL_ERROR "${target} (floor ${floor}) links ${linked} (floor ${linked_floor}): "
                        "a library links only the floors below it")
  endif()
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
