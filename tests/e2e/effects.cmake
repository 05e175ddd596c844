# The running player's picture, seen in screenshots under an X server of the test's own.
lumnika_test(effects_e2e_test KIND e2e SOURCES e2e/effects_test.cpp LIBS JPEG::JPEG)
add_dependencies(effects_e2e_test lumnika lumnika_pack)
