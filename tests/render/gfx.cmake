# The graphics layer. The render test draws on a real GL context (needs a
# display); the unit test covers the pure parts.
lumnika_test(gfx_render_test KIND render
  SOURCES render/gfx_test.cpp render/gfx_device_test.cpp
    render/gfx_picture_test.cpp render/gfx_device_state_test.cpp
    render/gfx_effect_test.cpp render/gfx_font_test.cpp render/gfx_repeated_draw_test.cpp
    render/gfx_scale_test.cpp render/gfx_back_buffer_test.cpp
  LIBS lumnika_device_fixture PkgConfig::X11)
lumnika_test(gfx_unit_test KIND unit
  SOURCES render/gfx_unit_test.cpp
    render/gfx_effect_parser_test.cpp render/gfx_font_unit_test.cpp
  LIBS lumnika_gfx)
