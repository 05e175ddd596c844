# The audio layer, heard through its manual-clock output, through SDL's
# disk and dummy drivers and through a private PulseAudio server, playing MP3s made by the demo-album tool and FLAC,
# Ogg Vorbis and Opus files encoded by libsndfile.
lumnika_test(sound_unit_test KIND unit
  SOURCES
    unit/sound_fixtures.cpp
    unit/sound_test.cpp
    unit/sound_follower_test.cpp
    unit/sound_device_test.cpp
    unit/sound_formats_test.cpp
    unit/sound_server_test.cpp
    unit/sound_tags_test.cpp
  LIBS lumnika_sound lumnika_test_recording lumnika_test_pulse_server lumnika_test_album_copies demo_album_synth)
add_dependencies(sound_unit_test demo-album)
target_compile_definitions(sound_unit_test PRIVATE DEMO_ALBUM_TOOL="$<TARGET_FILE:demo-album>")
