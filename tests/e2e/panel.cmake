# The running player's panel and buttons under an X server of the test's own.
lumnika_test(panel_e2e_test KIND e2e SOURCES e2e/panel_test.cpp LIBS lumnika_test_pictures)
add_dependencies(panel_e2e_test lumnika lumnika_pack demo-album)
