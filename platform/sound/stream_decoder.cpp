#include "platform/sound/stream_decoder.h"

#include <SDL.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/sound/regular_file.h"
#include "platform/sound/sndfile_reader.h"
#include "platform/sound/sound_log.h"

namespace sound {
namespace {

constexpr int kDecodeBytes = 16384;
// Reads in a row that give nothing before the stream counts as ended.
constexpr int kMaxStalls = 64;

void initLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Every rate the decoder knows, always as stereo 32-bit float.
void requestStereoFloat(mpg123_handle* mpg)
{
    mpg123_format_none(mpg);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mpg, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
}

void closeHandle(mpg123_handle* mpg, int fd)
{
    if (mpg) {
        mpg123_close(mpg);
        mpg123_delete(mpg);
    }
    if (fd >= 0)
        ::close(fd); // the decoder reads it but leaves it open
}

// A decoder handle on the file, giving stereo float, and in *fd the file it
// reads; null with *error set and nothing left open.
mpg123_handle* openHandle(const std::string& path, long extraFlags, int* fd, FMOD_RESULT* error)
{
    const int file = openRegularFile(path, error);
    if (file < 0)
        return nullptr;
    initLibraryOnce();
    int status = MPG123_OK;
    mpg123_handle* mpg = mpg123_new(nullptr, &status);
    if (!mpg) {
        closeHandle(nullptr, file);
        return *error = FMOD_ERR_MEMORY, nullptr;
    }
    // Gapless: the encoder's delay and padding, where the file's header frame
    // records them, are cut off, so a track gives exactly the samples that
    // were encoded and an album split into tracks plays back as one piece.
    mpg123_param(mpg, MPG123_FLAGS,
                 MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_GAPLESS | extraFlags, 0.0);
    requestStereoFloat(mpg);
    if (mpg123_open_fd(mpg, file) != MPG123_OK) {
        mpg123_delete(mpg);
        closeHandle(nullptr, file);
        return *error = FMOD_ERR_FILE_BAD, nullptr;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mpg, &rate, &channels, &encoding) != MPG123_OK || channels != 2 ||
        encoding != MPG123_ENC_FLOAT_32) {
        closeHandle(mpg, file);
        return *error = FMOD_ERR_FORMAT, nullptr;
    }
    *fd = file;
    *error = FMOD_OK;
    return mpg;
}

// The whole file's length: exact from a header frame that counts the
// frames, else estimated from the file's size. 0 when it cannot be told.
unsigned int lengthInMs(mpg123_handle* mpg)
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    const off_t samples = mpg123_length(mpg);
    if (samples <= 0 || mpg123_getformat(mpg, &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return 0;
    return static_cast<unsigned int>(static_cast<long long>(samples) * 1000 / rate);
}

} // namespace

FMOD_RESULT StreamDecoder::probe(const std::string& path, unsigned int* lengthMs)
{
    if (SndfileReader::recognises(path))
        return SndfileReader::probe(path, lengthMs);
    FMOD_RESULT error = FMOD_OK;
    // Other files can hold what looks like a run of frames (executables pass
    // as layer I); without resynchronisation and with layer III required, they
    // fail within the first few.
    int fd = -1;
    mpg123_handle* mpg = openHandle(path, MPG123_NO_RESYNC, &fd, &error);
    if (!mpg)
        return error;
    int frames = 0;
    int status = MPG123_OK;
    while (frames < kProbeFrames) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        status = mpg123_decode_frame(mpg, &number, &audio, &bytes);
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            break;
        mpg123_frameinfo info{};
        if (mpg123_info(mpg, &info) != MPG123_OK || info.layer != 3)
            break; // MPEG layer III only
        ++frames;
    }
    const unsigned int length = lengthInMs(mpg);
    closeHandle(mpg, fd);
    if (frames == 0 || (frames < kProbeFrames && status != MPG123_DONE))
        return FMOD_ERR_FORMAT;
    if (lengthMs)
        *lengthMs = length;
    return FMOD_OK;
}

std::string resolvePath(const char* name)
{
    std::string path = name;
    if (fileExists(path) || path.find('\\') == std::string::npos)
        return path;
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return fileExists(slashed) ? slashed : path;
}

std::unique_ptr<StreamDecoder> StreamDecoder::open(const std::string& path, int outputRate,
                                                   FMOD_RESULT* error)
{
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder);
    *error = decoder->start(path, outputRate);
    if (*error != FMOD_OK)
        return nullptr;
    return decoder;
}

FMOD_RESULT StreamDecoder::start(const std::string& path, int outputRate)
{
    path_ = path;
    if (SndfileReader::recognises(path))
        return startSndfile(path, outputRate);
    FMOD_RESULT error = FMOD_OK;
    mpg_ = openHandle(path, 0, &fd_, &error);
    if (!mpg_)
        return error;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(mpg_, &rate, &channels, &encoding);
    return startConverting(static_cast<int>(rate), outputRate);
}

FMOD_RESULT StreamDecoder::startSndfile(const std::string& path, int outputRate)
{
    FMOD_RESULT error = FMOD_OK;
    sndfile_ = SndfileReader::open(path, &error);
    if (!sndfile_)
        return error;
    return startConverting(sndfile_->rate(), outputRate);
}

FMOD_RESULT StreamDecoder::startConverting(int fileRate, int outputRate)
{
    fileRate_ = fileRate;
    converter_ = SDL_NewAudioStream(AUDIO_F32SYS, 2, fileRate_, AUDIO_F32SYS, 2, outputRate);
    if (!converter_)
        return FMOD_ERR_MEMORY;
    // The first frame must decode, or this is not music we can play.
    if (!decodeMore() || (SDL_AudioStreamAvailable(converter_) == 0 && inputDone_))
        return FMOD_ERR_FORMAT;
    return FMOD_OK;
}

StreamDecoder::~StreamDecoder()
{
    if (converter_)
        SDL_FreeAudioStream(converter_);
    closeHandle(mpg_, fd_);
}

// Decodes at least one frame's worth into the converter. False when the file
// gave nothing more (its end, or damage from which we stop).
bool StreamDecoder::decodeMore()
{
    if (inputDone_)
        return false;
    if (sndfile_)
        return decodeMoreSndfile();
    unsigned char buffer[kDecodeBytes];
    size_t done = 0;
    int status = mpg123_read(mpg_, buffer, sizeof buffer, &done);
    while (status == MPG123_NEW_FORMAT && done == 0)
        status = mpg123_read(mpg_, buffer, sizeof buffer, &done);
    if (done > 0)
        SDL_AudioStreamPut(converter_, buffer, static_cast<int>(done));
    stalls_ = done > 0 ? 0 : stalls_ + 1;
    if ((status == MPG123_OK || status == MPG123_NEW_FORMAT) && stalls_ < kMaxStalls)
        return true;
    if (status != MPG123_DONE)
        logWarning("%s: %s; playing what was decoded", path_.c_str(), mpg123_strerror(mpg_));
    inputDone_ = true;
    SDL_AudioStreamFlush(converter_);
    return done > 0;
}

bool StreamDecoder::decodeMoreSndfile()
{
    constexpr int kFrames = kDecodeBytes / (2 * static_cast<int>(sizeof(float)));
    float buffer[2 * kFrames];
    const int got = sndfile_->read(buffer, kFrames);
    if (got > 0) {
        SDL_AudioStreamPut(converter_, buffer, got * 2 * static_cast<int>(sizeof(float)));
        return true;
    }
    if (sndfile_->damaged())
        logWarning("%s: %s; playing what was decoded", path_.c_str(), sndfile_->errorText().c_str());
    inputDone_ = true;
    SDL_AudioStreamFlush(converter_);
    return false;
}

int StreamDecoder::read(float* frames, int maxFrames)
{
    const int frameBytes = 2 * static_cast<int>(sizeof(float));
    while (SDL_AudioStreamAvailable(converter_) < maxFrames * frameBytes && !inputDone_)
        decodeMore();
    int got = SDL_AudioStreamGet(converter_, frames, maxFrames * frameBytes);
    if (got < 0)
        got = 0;
    const int count = got / frameBytes;
    if (count == 0 && inputDone_)
        finished_ = true;
    return count;
}

} // namespace sound
