# The graphics layer: drawing on a real GL context (needs a display).
lumnika_test(gfx_render_test KIND render
  SOURCES render/gfx_device_fixture.cpp render/gfx_test.cpp
  LIBS lumnika_gfx)
