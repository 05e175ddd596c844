# The window layer on a real X display: visibility, SDL input as messages,
# the window's shape, cursors, the screen's resolution and caption drags.
pkg_check_modules(XFIXES REQUIRED IMPORTED_TARGET xfixes)
lumnika_test(win_render_test KIND render
  SOURCES render/win_window_test.cpp
  LIBS lumnika_win lumnika_resources lumnika_e2e_harness PkgConfig::SDL2 PkgConfig::X11 PkgConfig::XFIXES)
