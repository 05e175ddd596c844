# The player from the desktop's side: its media controls on a session bus of
# the test's own (dbus-run-session, gdbus), the keyboard, and the installed
# player started as its desktop entry says.
lumnika_test(desktop_e2e_test KIND e2e
  SOURCES e2e/desktop_bus_test.cpp e2e/desktop_keys_test.cpp e2e/desktop_install_test.cpp
  LIBS lumnika_test_recording lumnika_test_pictures)
add_dependencies(desktop_e2e_test lumnika lumnika_pack lumnika_icons demo-album)
target_compile_definitions(desktop_e2e_test PRIVATE LUMNIKA_CMAKE="${CMAKE_COMMAND}" LUMNIKA_APP_ID="${LUMNIKA_APP_ID}")
