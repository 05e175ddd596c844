lumnika_test(app_unit_test KIND unit
  SOURCES
    unit/app_command_line_test.cpp
    unit/app_display_scale_test.cpp
    unit/app_pointer_zones_test.cpp
    unit/app_render_turns_test.cpp
    unit/app_window_outline_test.cpp
    unit/app_player_shell_test.cpp
  LIBS lumnika_app)
