# The window layer on a real X display: visibility and SDL input as messages.
lumnika_test(win_render_test KIND render
  SOURCES render/win_window_test.cpp
  LIBS lumnika_win PkgConfig::SDL2)
