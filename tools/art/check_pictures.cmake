# Test script (cmake -P, see tests/unit/art.cmake): runs the art generator
# into a fresh folder and compares each picture the player opens with the
# committed one under pack/.
set(pictures
  data/cover512.jpg data/panel.dds data/led_g.png data/led_r.png
  data/logo512.dds data/logo512blur.dds data/blend.dds data/paleta.png
  data/point.png vqrn/tolek407.wuz)

file(REMOVE_RECURSE ${OUT_DIR})
execute_process(
  COMMAND ${PYTHON} ${SOURCE_DIR}/tools/art/make_art.py ${OUT_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the art generator failed (${status})")
endif()

set(differing "")
foreach(picture ${pictures})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT_DIR}/${picture} ${SOURCE_DIR}/pack/${picture}
    RESULT_VARIABLE different)
  if(different)
    list(APPEND differing ${picture})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "not what the generator makes: ${differing}\n"
    "run: python3 tools/art/make_art.py pack/ and commit the pictures")
endif()
