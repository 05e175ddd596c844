// What stands behind FMOD::System, FMOD::Sound and FMOD::ChannelGroup: the
// system object with its output, mixer, decoder thread and streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/audio_output.h"
#include "platform/sound/decoder_thread.h"
#include "platform/sound/fmod.h"
#include "platform/sound/mixer.h"
#include "platform/sound/spectrum.h"

namespace sound {

class SoundSystem;

// An opened MP3 file; each play decodes it afresh from its start.
class StreamSound : public FMOD::Sound {
public:
    StreamSound(SoundSystem* system, std::string file) : owner(system), path(std::move(file)) {}
    static StreamSound* from(FMOD::Sound* sound) { return static_cast<StreamSound*>(sound); }

    SoundSystem* const owner;
    const std::string path;
    void* userData = nullptr;
    unsigned int lengthMs = 0; // 0: not known
};

class MasterGroup : public FMOD::ChannelGroup {
public:
    explicit MasterGroup(SoundSystem* system) : owner(system) {}
    static MasterGroup* from(FMOD::ChannelGroup* group) { return static_cast<MasterGroup*>(group); }

    SoundSystem* const owner;
};

class SoundSystem : public FMOD::System {
public:
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;
    static SoundSystem* from(FMOD::System* system) { return static_cast<SoundSystem*>(system); }

    // Starts mixing into `output` (the SDL device unless a test gives another).
    FMOD_RESULT start(int maxChannels, std::unique_ptr<AudioOutput> output);
    FMOD_RESULT openStream(const char* name, FMOD::Sound** sound);
    FMOD_RESULT play(FMOD_CHANNELINDEX index, FMOD::Sound* sound, bool paused, FMOD::Channel** channel);
    FMOD_RESULT playAfter(FMOD::Channel* leader, FMOD::Sound* sound, FMOD::Channel** channel);
    FMOD_RESULT deliverEnds();
    FMOD_RESULT shutdown();
    void releaseSound(StreamSound* sound);

    // Null before start and after shutdown.
    Mixer* mixer() { return mixer_.get(); }
    SpectrumAnalyzer& spectrum() { return spectrum_; }
    MasterGroup* master() { return &master_; }
    uint32_t id() const { return id_; }

private:
    bool owns(const FMOD::Sound* sound) const;
    std::shared_ptr<PlayJob> openJob(const StreamSound& stream, FMOD_RESULT* result);
    bool claimFollower(const StreamSound& stream, bool paused, FMOD::Channel** channel);

    const uint32_t id_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<DecoderThread> decoder_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<std::unique_ptr<StreamSound>> sounds_;
    std::vector<EndEvent> ends_; // reused by every update
    SpectrumAnalyzer spectrum_;
    MasterGroup master_{this};
};

// Channel handles: the system's id, the slot and its generation packed into
// the pointer value. Decoding finds the system; a released system's handles
// find nothing.
uint32_t registerSystem(SoundSystem* system);
void unregisterSystem(uint32_t id);
FMOD::Channel* channelHandle(uint32_t systemId, ChannelId id);
bool decodeChannel(const void* handle, SoundSystem** system, ChannelId* id);

} // namespace sound
