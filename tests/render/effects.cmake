# QuadImage and the timed effects, drawn with the real device (needs a display).
lumnika_test(effects_render_tests KIND render
  SOURCES render/effects_test.cpp
  LIBS lumnika_effects PkgConfig::SDL2 JPEG::JPEG)
