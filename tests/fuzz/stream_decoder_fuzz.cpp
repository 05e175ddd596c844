// libFuzzer target: any bytes as a music file of each ending, probed and
// decoded as the player would play it (libmpg123 for MP3, libsndfile for
// FLAC and Ogg, chosen by the file's first bytes). Decoding must never crash,
// hang or read out of bounds; damaged input ends early or is refused.
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMNIKA_FUZZ=ON -DLUMNIKA_TESTS=OFF
//   cmake --build build-fuzz --target stream_decoder_fuzz
//   build-fuzz/platform/sound/stream_decoder_fuzz -max_len=65536 -max_total_time=600 -close_fd_mask=2
//   <corpus>
//
// (-close_fd_mask=2 silences the layer's warnings on standard error.) A good
// corpus: a few short files of each format, as the sound tests make them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/stream_decoder.h"
#include "sound_fuzz_file.h"

namespace {
constexpr int kRate = 44100;
// More than any input of the fuzzer's usual lengths decodes to; a bound on
// the work, not on the sound.
constexpr long long kMostFrames = 60LL * kRate;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<float> frames(2 * 4096);
    for (const char* ending : sound_fuzz::kEndings) {
        const std::string path = sound_fuzz::writeInput(ending, data, size);
        unsigned int lengthMs = 0;
        if (sound::StreamDecoder::probe(path, &lengthMs) != FMOD_OK)
            continue;
        FMOD_RESULT error = FMOD_OK;
        std::unique_ptr<sound::StreamDecoder> decoder = sound::StreamDecoder::open(path, kRate, &error);
        for (long long decoded = 0; decoder && !decoder->finished() && decoded < kMostFrames;)
            decoded += decoder->read(frames.data(), 4096);
    }
    return 0;
}
