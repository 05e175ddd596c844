# The album heard from outside: the real player on the demo album under Xvfb,
# heard through SDL's disk driver; the player asking for the album through
# the desktop's dialogs; and those GTK dialogs on a real display, answered
# from inside GTK.
lumnika_test(audio_e2e_test KIND e2e
  SOURCES e2e/audio_e2e_test.cpp e2e/audio_prompt_e2e_test.cpp
    e2e/audio_dialogs_test.cpp unit/audio_test_support.cpp
  LIBS lumnika_audio lumnika_test_recording lumnika_test_pictures lumnika_test_album_copies PkgConfig::GTK3)
add_dependencies(audio_e2e_test lumnika lumnika_pack demo-album)
