// FLAC, Ogg Vorbis and Ogg Opus files decoded by libsndfile into stereo float
// frames at the file's own rate: exactly the frames that were encoded (the
// FLAC stream's sample count; the Ogg stream's last granule position, with
// Opus's pre-skip taken off). The stream decoder's reader for everything
// that is not MP3.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/fmod.h"

struct sf_private_tag;

namespace sound {

class SndfileReader {
public:
    // Whether the file at `path` begins as FLAC or Ogg does. False for
    // anything else, and for what is not a regular file (never waited for).
    static bool recognises(const std::string& path);
    // Opens the file; null with *error set (FMOD_ERR_FILE_NOTFOUND,
    // FMOD_ERR_FORMAT...) when it is not a regular file or not music of one
    // of the three kinds.
    static std::unique_ptr<SndfileReader> open(const std::string& path, FMOD_RESULT* error);
    // Checks that the file opens and its first frames decode; *lengthMs (if
    // given) gets its exact playing time.
    static FMOD_RESULT probe(const std::string& path, unsigned int* lengthMs = nullptr);

    ~SndfileReader();
    SndfileReader(const SndfileReader&) = delete;
    SndfileReader& operator=(const SndfileReader&) = delete;

    int rate() const { return rate_; }
    long long frames() const { return frames_; }
    // Up to maxFrames interleaved stereo frames (a mono file's one channel on
    // both sides, the first two of more); 0 at the end or on damage, which
    // damaged() then tells.
    int read(float* stereo, int maxFrames);
    bool damaged() const { return damaged_; }
    std::string errorText() const;

private:
    SndfileReader() = default;

    sf_private_tag* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    long long frames_ = 0;
    long long delivered_ = 0;
    bool damaged_ = false;
    std::vector<float> scratch_;
};

} // namespace sound
