# The window layer without a display: message packing and the queue.
lumnika_test(win_unit_test KIND unit
  SOURCES
    unit/win_messages_test.cpp
  LIBS lumnika_win lumnika_resources)
