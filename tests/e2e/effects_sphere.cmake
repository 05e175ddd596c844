# The sphere in the running player, with each of its two renderers.
lumnika_test(effects_sphere_e2e_test KIND e2e SOURCES e2e/effects_sphere_test.cpp LIBS JPEG::JPEG)
add_dependencies(effects_sphere_e2e_test lumnika lumnika_pack demo-album)
