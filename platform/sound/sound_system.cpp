#include "platform/sound/sound_system.h"
#include "platform/sound/alsa_errors.h"

#include <algorithm>

#include "platform/sound/file_identity.h"
#include "platform/sound/sound_log.h"
#include "platform/sound/stream_decoder.h"
#include "platform/sound/stream_prefetch.h"

namespace sound {

namespace {
constexpr int kMaxChannels = 4096;
} // namespace

SoundSystem::SoundSystem() : id_(registerSystem(this)) {}

SoundSystem::~SoundSystem()
{
    shutdown();
    unregisterSystem(id_);
}

FMOD_RESULT SoundSystem::start(int maxChannels, std::unique_ptr<AudioOutput> output)
{
    if (mixer_)
        return FMOD_ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > kMaxChannels || !output)
        return FMOD_ERR_INVALID_PARAM;
    mixer_ = std::make_unique<Mixer>(maxChannels);
    keepAlsaErrorsOffTheTerminal();
    if (!output->start(mixer_.get())) {
        mixer_.reset();
        return FMOD_ERR_OUTPUT_INIT;
    }
    output_ = std::move(output);
    decoder_ = std::make_unique<DecoderThread>(*mixer_);
    decoder_->start();
    return FMOD_OK;
}

FMOD_RESULT SoundSystem::shutdown()
{
    if (!mixer_)
        return FMOD_OK;
    output_->stop();   // no more render calls
    decoder_->stop();  // no more deliveries
    mixer_->stopAll(); // every handle goes stale; no ends are reported
    decoder_.reset();
    output_.reset();
    mixer_.reset();
    return FMOD_OK;
}

bool SoundSystem::owns(const FMOD::Sound* sound) const
{
    return std::any_of(sounds_.begin(), sounds_.end(),
                       [sound](const std::unique_ptr<StreamSound>& s) { return s.get() == sound; });
}

FMOD_RESULT SoundSystem::openStream(const char* name, FMOD::Sound** sound)
{
    if (!name || !sound)
        return FMOD_ERR_INVALID_PARAM;
    if (!mixer_)
        return FMOD_ERR_UNINITIALIZED;
    const std::string path = resolvePath(name);
    unsigned int lengthMs = 0;
    FMOD_RESULT result = FMOD_OK;
    if (!takePrefetchedProbe(path, &result, &lengthMs))
        result = StreamDecoder::probe(path, &lengthMs);
    if (result != FMOD_OK)
        return result;
    sounds_.push_back(std::make_unique<StreamSound>(this, path));
    sounds_.back()->lengthMs = lengthMs;
    *sound = sounds_.back().get();
    return FMOD_OK;
}

// A play of the stream from its start, its first frame decoded; null with
// *result set when the file cannot be played.
std::shared_ptr<PlayJob> SoundSystem::openJob(const StreamSound& stream, FMOD_RESULT* result)
{
    FileIdentity file;
    identify(stream.path, &file);
    std::unique_ptr<StreamDecoder> decoder = StreamDecoder::open(stream.path, output_->sampleRate(), result);
    if (!decoder)
        return nullptr;
    return std::make_shared<PlayJob>(std::move(decoder), DecoderThread::queueFrames(output_->sampleRate()),
                                     file);
}

// A follower of the stream that already sounds goes on as this play, as long
// as its file is the one it opened; otherwise it is stopped and the stream
// starts afresh, as it would have without it.
bool SoundSystem::claimFollower(const StreamSound& stream, bool paused, FMOD::Channel** channel)
{
    ChannelId follower;
    FileIdentity opened;
    if (!mixer_->startedFollower(&stream, &follower, &opened))
        return false;
    FileIdentity now;
    if (!identify(stream.path, &now) || !(now == opened)) {
        mixer_->stop(follower);
        return false;
    }
    mixer_->claim(follower, paused);
    if (channel)
        *channel = channelHandle(id_, follower);
    return true;
}

FMOD_RESULT SoundSystem::play(FMOD_CHANNELINDEX index, FMOD::Sound* sound, bool paused,
                              FMOD::Channel** channel)
{
    if (!mixer_)
        return FMOD_ERR_UNINITIALIZED;
    if (index != FMOD_CHANNEL_FREE && index != FMOD_CHANNEL_REUSE)
        return FMOD_ERR_INVALID_PARAM;
    if (!sound || !owns(sound))
        return FMOD_ERR_INVALID_HANDLE;
    StreamSound* stream = StreamSound::from(sound);
    if (claimFollower(*stream, paused, channel))
        return FMOD_OK;

    ChannelId reuse;
    SoundSystem* reuseOwner = nullptr;
    if (index == FMOD_CHANNEL_REUSE && channel && decodeChannel(*channel, &reuseOwner, &reuse) &&
        reuseOwner != this)
        reuse = ChannelId{};

    FMOD_RESULT result = FMOD_OK;
    std::shared_ptr<PlayJob> job = openJob(*stream, &result);
    if (!job) {
        logWarning("%s: %s", stream->path.c_str(), FMOD_ErrorString(result));
        return result;
    }
    ChannelId started;
    result = mixer_->start(reuse, stream, std::move(job), paused, &started);
    if (result != FMOD_OK)
        return result;
    mixer_->stopSound(stream, started); // a stream plays on one channel at a time
    decoder_->wake();
    if (channel)
        *channel = channelHandle(id_, started);
    return FMOD_OK;
}

FMOD_RESULT SoundSystem::playAfter(FMOD::Channel* leader, FMOD::Sound* sound, FMOD::Channel** channel)
{
    if (!mixer_)
        return FMOD_ERR_UNINITIALIZED;
    if (!sound || !owns(sound))
        return FMOD_ERR_INVALID_HANDLE;
    ChannelId lead;
    SoundSystem* leadOwner = nullptr;
    if (!decodeChannel(leader, &leadOwner, &lead) || leadOwner != this)
        return FMOD_ERR_INVALID_HANDLE;
    StreamSound* stream = StreamSound::from(sound);
    FMOD_RESULT result = FMOD_OK;
    std::shared_ptr<PlayJob> job = openJob(*stream, &result);
    if (!job)
        return result; // the caller decides what a follower that cannot play means
    ChannelId follower;
    result = mixer_->follow(lead, stream, std::move(job), &follower);
    if (result != FMOD_OK)
        return result;
    mixer_->stopSound(stream, follower);
    decoder_->wake();
    if (channel)
        *channel = channelHandle(id_, follower);
    return FMOD_OK;
}

FMOD_RESULT SoundSystem::deliverEnds()
{
    if (!mixer_)
        return FMOD_ERR_UNINITIALIZED;
    // Taken out of the member while the callbacks run, so that a callback that
    // updates the system again cannot change the list being walked.
    std::vector<EndEvent> ends;
    ends.swap(ends_);
    mixer_->takeEndEvents(&ends);
    for (const EndEvent& event : ends) {
        if (!mixer_)
            break; // a callback closed the system
        FMOD_CHANNEL_CALLBACK callback = nullptr;
        if (!mixer_->endCallback(event, &callback))
            continue;
        if (callback) {
            auto* handle = reinterpret_cast<FMOD_CHANNEL*>(channelHandle(id_, event.channel));
            callback(handle, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
        }
        if (mixer_)
            mixer_->releaseEnded(event);
    }
    ends_.swap(ends); // its room serves the next update
    return FMOD_OK;
}

void SoundSystem::releaseSound(StreamSound* sound)
{
    if (mixer_)
        mixer_->stopSound(sound, ChannelId{});
    std::erase_if(sounds_, [sound](const std::unique_ptr<StreamSound>& s) { return s.get() == sound; });
}

} // namespace sound
