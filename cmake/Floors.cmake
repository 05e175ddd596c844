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

# lumnika_expose(<target> <folder>): the folder's headers, as "<folder>/x.h",
# to the target and to whatever links it.
function(lumnika_expose target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
