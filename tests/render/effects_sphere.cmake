# The sphere renderers on the real device (needs a display).
lumnika_test(effects_sphere_render_tests KIND render
  SOURCES render/effects_sphere_test.cpp
  LIBS lumnika_effects lumnika_device_fixture)
