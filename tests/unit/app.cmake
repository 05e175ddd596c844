lumnika_test(app_unit_test KIND unit
  SOURCES
    unit/app_command_line_test.cpp
    unit/app_window_test.cpp
  LIBS lumnika_app)

lumnika_test(win_unit_test KIND unit
  SOURCES unit/win_messages_test.cpp
  LIBS lumnika_win PkgConfig::GIO)
