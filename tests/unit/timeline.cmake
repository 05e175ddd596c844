lumnika_test(timeline_unit_tests KIND unit
  SOURCES unit/timeline_test.cpp
  LIBS lumnika_effects)
