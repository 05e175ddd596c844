/*
 * Reads FLAC and Ogg (Vorbis or Opus) files through libsndfile and hands them out as stereo float
 * frames. open() refuses a file by its first four bytes before libsndfile sees it, then checks the
 * format libsndfile reports. read() delivers up to the announced frame count and turns an early
 * end into a lasting damaged state, which probe() relies on to reject a file whose start cannot be
 * decoded.
 */
#include "platform/sound/sndfile_reader.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/sound/regular_file.h"

namespace sound {
namespace {

// Frames decoded by the probe: a damaged head shows within them.
constexpr int kProbeFrames = 4096;

// pread leaves the descriptor's offset at the start, where libsndfile begins to read after this
// check.
bool beginsAsFlacOrOgg(int fd)
{
    char head[4] = {};
    return ::pread(fd, head, sizeof head, 0) == 4 &&
           (std::memcmp(head, "fLaC", 4) == 0 || std::memcmp(head, "OggS", 4) == 0);
}

// Ogg can carry other codecs, so the container alone is not enough there.
bool isOneOfOurKinds(const SF_INFO& info)
{
    const int container = info.format & SF_FORMAT_TYPEMASK;
    const int codec = info.format & SF_FORMAT_SUBMASK;
    if (container == SF_FORMAT_FLAC)
        return true;
    return container == SF_FORMAT_OGG && (codec == SF_FORMAT_VORBIS || codec == SF_FORMAT_OPUS);
}

// An Ogg stream cut short may tell no length (libsndfile's largest count):
// not known, as for an MP3 whose length cannot be told.
unsigned int lengthMsOf(long long frames, int rate)
{
    if (frames == SF_COUNT_MAX)
        return 0;
    // Whole seconds and the remainder are scaled apart, so a huge count doesn't overflow: 100000
    // frames at 44100 give 2000 + 267 = 2267 ms.
    const long long ms = frames / rate * 1000 + frames % rate * 1000 / rate;
    return static_cast<unsigned int>(std::min<long long>(ms, std::numeric_limits<unsigned int>::max()));
}

} // namespace

bool SndfileReader::recognises(const std::string& path)
{
    FMOD_RESULT ignored = FMOD_OK;
    const int fd = openRegularFile(path, &ignored);
    if (fd < 0)
        return false;
    const bool ours = beginsAsFlacOrOgg(fd);
    ::close(fd);
    return ours;
}

std::unique_ptr<SndfileReader> SndfileReader::open(const std::string& path, FMOD_RESULT* error)
{
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return nullptr;
    if (!beginsAsFlacOrOgg(fd)) {
        ::close(fd);
        return *error = FMOD_ERR_FORMAT, nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file)
        return *error = FMOD_ERR_FORMAT, nullptr; // the descriptor is closed by libsndfile
    // From here the reader owns the file, and its destructor closes it on the refusal below.
    std::unique_ptr<SndfileReader> reader(new SndfileReader);
    reader->file_ = file;
    if (!isOneOfOurKinds(info) || info.channels < 1 || info.samplerate <= 0 || info.frames <= 0)
        return *error = FMOD_ERR_FORMAT, nullptr;
    reader->rate_ = info.samplerate;
    reader->channels_ = info.channels;
    reader->frames_ = info.frames;
    *error = FMOD_OK;
    return reader;
}

FMOD_RESULT SndfileReader::probe(const std::string& path, unsigned int* lengthMs)
{
    FMOD_RESULT error = FMOD_OK;
    std::unique_ptr<SndfileReader> reader = open(path, &error);
    if (!reader)
        return error;
    std::vector<float> frames(2 * kProbeFrames);
    // A file shorter than the probe is asked only for the frames it has.
    const long long wanted = reader->frames_ < kProbeFrames ? reader->frames_ : kProbeFrames;
    long long got = 0;
    while (got < wanted) {
        // A read may give fewer frames than asked, hence the loop. Each pass overwrites the
        // buffer, as the samples themselves are not needed.
        const int n = reader->read(frames.data(), static_cast<int>(wanted - got));
        if (n <= 0)
            return FMOD_ERR_FORMAT;
        got += n;
    }
    if (lengthMs)
        *lengthMs = lengthMsOf(reader->frames_, reader->rate_);
    return FMOD_OK;
}

SndfileReader::~SndfileReader()
{
    if (file_)
        sf_close(file_);
}

int SndfileReader::read(float* stereo, int maxFrames)
{
    if (damaged_ || delivered_ >= frames_ || maxFrames <= 0)
        return 0;
    // Never asks past the announced length, so a read without frames below means the file fell
    // short.
    if (delivered_ + maxFrames > frames_)
        maxFrames = static_cast<int>(frames_ - delivered_);
    scratch_.resize(static_cast<std::size_t>(maxFrames) * static_cast<std::size_t>(channels_));
    const sf_count_t got = sf_readf_float(file_, scratch_.data(), maxFrames);
    if (got <= 0) {
        damaged_ = true; // the file ends before the frames it announced
        return 0;
    }
    for (sf_count_t i = 0; i < got; ++i) {
        const float* frame = scratch_.data() + i * channels_;
        stereo[2 * i] = frame[0];
        // Mono goes to both sides; of more than two channels, only the first two are kept.
        stereo[2 * i + 1] = channels_ > 1 ? frame[1] : frame[0];
    }
    delivered_ += got;
    return static_cast<int>(got);
}

std::string SndfileReader::errorText() const
{
    const char* text = sf_strerror(file_);
    // libsndfile has this text for no error, which is what a file that simply stops can leave
    // behind. The answer has meaning only after a read came up short.
    return text && *text && std::strcmp(text, "No Error.") != 0 ? text : "the file ends early";
}

} // namespace sound
