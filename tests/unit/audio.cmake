# Finding the album's files, with scripted answers in place of the user.
lumnika_test(audio_tracks_test KIND unit
  SOURCES unit/audio_tracks_test.cpp unit/audio_test_support.cpp
  LIBS lumnika_player)
