# The audio layer, heard through its manual-clock output and through SDL's
# disk and dummy drivers, playing MP3s made by the demo-album tool.
lumnika_test(sound_unit_test KIND unit
  SOURCES
    unit/sound_fixtures.cpp
    unit/sound_test.cpp
    unit/sound_follower_test.cpp
    unit/sound_device_test.cpp
    ${PROJECT_SOURCE_DIR}/tools/demo_album/mp3_writer.cpp
    ${PROJECT_SOURCE_DIR}/tools/demo_album/synth.cpp
  LIBS lumnika_sound lumnika_test_recording ${MP3LAME_LIBRARY})
add_dependencies(sound_unit_test demo-album)
target_compile_definitions(sound_unit_test PRIVATE DEMO_ALBUM_TOOL="$<TARGET_FILE:demo-album>")
