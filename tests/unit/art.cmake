# The committed pictures of the pack are exactly what the art generator makes.
# The generator needs Debian's python3 with PIL and numpy, so prefer /usr/bin.
find_program(LUMNIKA_ART_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT LUMNIKA_ART_PYTHON)
  find_program(LUMNIKA_ART_PYTHON NAMES python3 REQUIRED)
endif()
add_test(NAME art.generator_reproduces_pack
  COMMAND ${CMAKE_COMMAND}
    -DPYTHON=${LUMNIKA_ART_PYTHON}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DOUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/art_generated
    -P ${PROJECT_SOURCE_DIR}/tools/art/check_pictures.cmake)
set_tests_properties(art.generator_reproduces_pack PROPERTIES LABELS unit TIMEOUT 300)
