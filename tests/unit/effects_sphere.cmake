# The sphere's model, deformation and trail, without a device.
lumnika_test(effects_sphere_unit_tests KIND unit
  SOURCES unit/effects_sphere_test.cpp
  LIBS lumnika_effects)
