# The running player's picture, seen in screenshots under an X server of the
# test's own: the cover, and the sphere with each of its two renderers.
lumnika_test(effects_e2e_test KIND e2e
  SOURCES e2e/effects_test.cpp e2e/effects_sphere_test.cpp
  LIBS lumnika_test_pictures)
add_dependencies(effects_e2e_test lumnika lumnika_pack demo-album)
