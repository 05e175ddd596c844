# The desktop's GTK dialogs on a real display, answered from inside GTK.
lumnika_test(audio_dialogs_test KIND e2e
  SOURCES e2e/audio_dialogs_test.cpp unit/audio_test_support.cpp
  LIBS lumnika_player PkgConfig::GTK3)
