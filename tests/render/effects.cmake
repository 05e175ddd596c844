# QuadImage, the timed effects and the sphere's two renderers, drawn with the
# real device (needs a display).
lumnika_test(effects_render_test KIND render
  SOURCES render/effects_quad_image_test.cpp render/effects_logo_test.cpp
    render/effects_strip_test.cpp render/effects_captions_test.cpp render/effect_pictures.cpp
    render/effects_sphere_test.cpp render/effects_scale_test.cpp render/effects_timeline_test.cpp
  LIBS lumnika_effects lumnika_device_fixture lumnika_test_pictures)
