# The window layer without a display: message packing and the queue,
# regions, bitmaps and memory contexts, the program's resource table.
lumnika_test(win_unit_test KIND unit
  SOURCES
    unit/win_messages_test.cpp
    unit/win_region_test.cpp
    unit/win_device_context_test.cpp
    unit/win_resources_test.cpp
  LIBS lumnika_win lumnika_resources PkgConfig::GIO)
