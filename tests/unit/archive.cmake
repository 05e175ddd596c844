# Streams, the pack reader and resource lookup. The pack tests read the pack
# the build makes and fixtures made with Info-ZIP zip and with pack-builder.
lumnika_test(archive_unit_test KIND unit
  SOURCES unit/archive_test.cpp unit/archive_stream_test.cpp unit/archive_test_support.cpp
  LIBS lumnika_archive)
add_dependencies(archive_unit_test lumnika_pack pack-builder)
target_compile_definitions(archive_unit_test PRIVATE PACK_BUILDER="$<TARGET_FILE:pack-builder>")
