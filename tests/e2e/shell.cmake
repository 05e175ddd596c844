# A helper that asks a window to close the way a window manager does.
add_executable(x11-close-request e2e/x11_close_request.cpp)
target_link_libraries(x11-close-request PRIVATE PkgConfig::X11)
set_target_properties(x11-close-request PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

lumnika_test(shell_e2e_test KIND e2e SOURCES e2e/shell_test.cpp)
add_dependencies(shell_e2e_test lumnika x11-close-request)
