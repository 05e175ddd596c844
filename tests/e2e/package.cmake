# The Debian package, made once by CPack from this build as scripts/package
# makes it (the test package_made), then checked from outside: dpkg-deb, the
# validators, and the player unpacked into a root of its own.
set(package_folder ${PROJECT_BINARY_DIR}/test-output/package)
add_test(NAME package_made
  COMMAND bash -c "rm -rf '${package_folder}' && mkdir -p '${package_folder}' && cd '${package_folder}' && '${CMAKE_CPACK_COMMAND}' --config '${PROJECT_BINARY_DIR}/CPackConfig.cmake' -G DEB -B '${package_folder}' >cpack.log 2>&1 || { cat cpack.log; false; }")
set_tests_properties(package_made PROPERTIES LABELS e2e TIMEOUT 300 FIXTURES_SETUP debian_package)

lumnika_test(package_e2e_test KIND e2e
  SOURCES e2e/package_test.cpp
  LIBS lumnika_test_recording
  PROPERTIES FIXTURES_REQUIRED debian_package)
add_dependencies(package_e2e_test lumnika lumnika_pack lumnika_icons demo-album)
target_compile_definitions(package_e2e_test PRIVATE
  LUMNIKA_PACKAGE_FOLDER="${package_folder}" LUMNIKA_VERSION="${PROJECT_VERSION}" LUMNIKA_APP_ID="${LUMNIKA_APP_ID}")
