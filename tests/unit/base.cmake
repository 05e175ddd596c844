# The ground floor: the log and its text conversion.
lumnika_test(base_unit_test KIND unit
  SOURCES unit/base_debug_console_test.cpp
  LIBS lumnika_base)
