// libFuzzer target: any bytes as a music file of each ending, read for its
// tags. The reader must never crash, hang or read out of bounds, and must
// take no longer for a large input than the window it reads.
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMNIKA_FUZZ=ON -DLUMNIKA_TESTS=OFF
//   cmake --build build-fuzz --target track_tags_fuzz
//   build-fuzz/platform/sound/track_tags_fuzz -max_len=65536 -max_total_time=600 <corpus folder>
//
// A good corpus: the tagged files of the album copies the tests make
// (tests/support/album_copies.h) in each format.
#include <cstddef>
#include <cstdint>

#include "platform/sound/track_tags.h"
#include "sound_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const char* ending : sound_fuzz::kEndings) {
        sound::TrackTags tags;
        sound::readTrackTags(sound_fuzz::writeInput(ending, data, size), &tags);
    }
    return 0;
}
