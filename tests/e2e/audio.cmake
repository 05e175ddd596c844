# The desktop's GTK dialogs on a real display, answered from inside GTK.
lumnika_test(audio_dialogs_test KIND e2e
  SOURCES e2e/audio_dialogs_test.cpp unit/audio_test_support.cpp
  LIBS lumnika_audio PkgConfig::GTK3)

# The real player on the demo album under Xvfb, heard through SDL's disk driver.
lumnika_test(audio_e2e_test KIND e2e SOURCES e2e/audio_e2e_test.cpp)
add_dependencies(audio_e2e_test lumnika lumnika_pack demo-album)

# The real player asking for the album through the desktop's dialogs.
lumnika_test(audio_prompt_e2e_test KIND e2e SOURCES e2e/audio_prompt_e2e_test.cpp)
add_dependencies(audio_prompt_e2e_test lumnika lumnika_pack demo-album)
