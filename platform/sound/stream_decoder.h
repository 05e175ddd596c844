// One music file decoded step by step into stereo float frames at the output
// rate: MP3 by libmpg123, without the encoder's delay and padding when the
// file's header frame records them; FLAC, Ogg Vorbis and Ogg Opus, told by
// their first bytes, by libsndfile (platform/sound/sndfile_reader.h), to
// exactly the frames encoded. Used by one thread at a time (the decoder
// thread while it plays).
#pragma once

#include <memory>
#include <string>

#include "platform/sound/fmod.h"

struct mpg123_handle_struct;
struct _SDL_AudioStream;

namespace sound {

class SndfileReader;

class StreamDecoder {
public:
    // Opens the file and checks that its first frame decodes. On failure
    // returns null and sets *error (FMOD_ERR_FILE_NOTFOUND, FMOD_ERR_FORMAT...).
    // Anything but a regular file is not found, and never waited for.
    static std::unique_ptr<StreamDecoder> open(const std::string& path, int outputRate, FMOD_RESULT* error);
    // Checks, without keeping anything open, that the file is music: for MP3
    // its first frames (up to kProbeFrames) must follow one another without
    // damage; FLAC and Ogg must open and their first frames decode.
    // When it is, *lengthMs (if given) gets the whole file's playing time.
    static FMOD_RESULT probe(const std::string& path, unsigned int* lengthMs = nullptr);
    static constexpr int kProbeFrames = 64;

    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Writes up to maxFrames interleaved stereo frames; returns how many.
    // Returns 0 only once the whole file has been delivered (see finished()).
    int read(float* frames, int maxFrames);
    bool finished() const { return finished_; }
    int fileRate() const { return fileRate_; }

private:
    StreamDecoder() = default;
    FMOD_RESULT start(const std::string& path, int outputRate);
    FMOD_RESULT startSndfile(const std::string& path, int outputRate);
    // The converter to the output's rate, and the first decoded frame.
    FMOD_RESULT startConverting(int fileRate, int outputRate);
    bool decodeMore();
    bool decodeMoreSndfile();

    std::string path_;
    mpg123_handle_struct* mpg_ = nullptr;
    std::unique_ptr<SndfileReader> sndfile_; // instead of mpg_ for FLAC and Ogg
    int fd_ = -1;                            // the file mpg_ reads
    _SDL_AudioStream* converter_ = nullptr;
    int fileRate_ = 0;
    int stalls_ = 0;
    bool inputDone_ = false;
    bool finished_ = false;
};

// The path as given, or, when that does not exist and it holds backslashes,
// the same path with forward slashes.
std::string resolvePath(const char* name);

} // namespace sound
