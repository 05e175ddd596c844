# The running player's outline and cursors, read from an X server of the test's own,
# and the player on a Wayland compositor and under a window manager.
pkg_check_modules(X11_PROBE REQUIRED IMPORTED_TARGET x11 xext xfixes)
add_executable(x11-probe e2e/x11_probe.cpp)
target_link_libraries(x11-probe PRIVATE PkgConfig::X11_PROBE)
set_target_properties(x11-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

lumnika_test(window_e2e_test KIND e2e SOURCES e2e/outline_test.cpp e2e/scale_test.cpp e2e/desktops_test.cpp
  LIBS lumnika_test_pictures)
add_dependencies(window_e2e_test lumnika lumnika_pack demo-album x11-probe)
