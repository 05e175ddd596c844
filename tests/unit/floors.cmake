# The build refuses a library that links one of its own floor or a higher one,
# naming both, and takes a link downward: each case configures a small project
# with cmake/Floors.cmake and matches what configuring printed.
set(floor_cases
  "downward|Configuring done"
  "same|lumnika_other \\(floor 2\\) links lumnika_one \\(floor 2\\): a library links only"
  "upward|lumnika_low \\(floor 1\\) links lumnika_high \\(floor 3\\): a library links only"
  "later|lumnika_low \\(floor 1\\) links lumnika_high, which is not on a lower floor"
  "unfloored|lumnika_low: give its floor")
foreach(floor_case ${floor_cases})
  string(REPLACE "|" ";" parts "${floor_case}")
  list(GET parts 0 case)
  list(GET parts 1 expected)
  add_test(NAME floors.${case}
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/floors
            -B ${CMAKE_CURRENT_BINARY_DIR}/floors/${case}
            -DCASE=${case} -DLUMNIKA_CMAKE_DIR=${PROJECT_SOURCE_DIR}/cmake)
  set_tests_properties(floors.${case} PROPERTIES LABELS unit TIMEOUT 120
    PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
