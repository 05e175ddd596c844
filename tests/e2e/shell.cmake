# A helper that asks a window to close the way a window manager does.
add_executable(x11-close-request e2e/x11_close_request.cpp)
target_link_libraries(x11-close-request PRIVATE PkgConfig::X11)
set_target_properties(x11-close-request PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

lumnika_test(shell_e2e_test KIND e2e SOURCES e2e/shell_test.cpp e2e/special_files_test.cpp e2e/display_loss_test.cpp)
add_dependencies(shell_e2e_test lumnika lumnika_pack x11-close-request demo-album)

# The README's screenshot is made by a script from the real player; making it
# here keeps the script working (the picture goes to the build folder).
add_test(NAME readme_screenshot_e2e
  COMMAND bash -c "LUMNIKA_BUILD_DIR='${PROJECT_BINARY_DIR}' '${PROJECT_SOURCE_DIR}/scripts/screenshot' '${PROJECT_BINARY_DIR}/test-output/screenshot.png' && test \"$(identify -format %wx%h '${PROJECT_BINARY_DIR}/test-output/screenshot.png')\" = 512x512")
set_tests_properties(readme_screenshot_e2e PROPERTIES LABELS e2e TIMEOUT 300)
