# The control panel and its machines, drawn with the real device (needs a display).
lumnika_test(panel_render_test KIND render
  SOURCES render/panel_test.cpp
  LIBS lumnika_panel lumnika_device_fixture)
