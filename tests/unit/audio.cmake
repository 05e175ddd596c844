# Finding the album's files, with scripted answers in place of the user; the
# player on real MP3s from the demo-album tool, mixed on a test clock; the
# album cut from one tone, heard unbroken across its track changes.
lumnika_test(audio_unit_test KIND unit
  SOURCES unit/audio_tracks_test.cpp unit/audio_album_search_test.cpp unit/audio_playback_test.cpp
    unit/audio_player_test.cpp unit/audio_gapless_test.cpp unit/audio_player_fixture.cpp
    unit/audio_test_support.cpp unit/allocation_counter.cpp
  LIBS lumnika_audio lumnika_test_recording lumnika_test_album_copies)
add_dependencies(audio_unit_test demo-album)
