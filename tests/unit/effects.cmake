# The timeline, and the sphere's model, deformation and trail, without a device.
lumnika_test(effects_unit_test KIND unit
  SOURCES unit/timeline_test.cpp unit/effects_sphere_test.cpp
  LIBS lumnika_effects)
