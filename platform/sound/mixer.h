// The channels and their mix. One lock guards every channel; the caller's
// thread changes channels, the decoder thread fills their queues and the
// output's thread pulls the mix. Ends are noticed here and handed to
// System::update as events.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/audio_output.h"
#include "platform/sound/fmod.h"
#include "platform/sound/audio_frame_queues.h"
#include "platform/sound/stream_decoder.h"

namespace sound {

// A channel as the caller names it: its slot and the slot's generation.
struct ChannelId {
    int slot = -1;
    uint32_t generation = 0;
};

// One play of a stream: its decoder and the frames decoded ahead.
struct PlayJob {
    PlayJob(std::unique_ptr<StreamDecoder> source, int queueFrames)
        : decoder(std::move(source)), queue(queueFrames)
    {}
    std::unique_ptr<StreamDecoder> decoder; // used by the decoder thread only
    FrameFifo queue;                        // guarded by the mixer's lock
    bool decodedAll = false;                // guarded by the mixer's lock
};

// A channel whose sound played to its end, waiting for System::update.
struct EndEvent {
    ChannelId channel;
    uint64_t play = 0;
};

class Mixer : public MixSource {
public:
    explicit Mixer(int maxChannels);

    // Starts `job` on `reuse` when that is live, else on a free channel.
    FMOD_RESULT start(ChannelId reuse, const void* sound, std::shared_ptr<PlayJob> job, bool paused,
                      ChannelId* started);
    FMOD_RESULT stop(ChannelId id);
    void stopAll();
    void stopSound(const void* sound, ChannelId except);

    FMOD_RESULT setPaused(ChannelId id, bool paused);
    FMOD_RESULT getPaused(ChannelId id, bool* paused);
    FMOD_RESULT isPlaying(ChannelId id, bool* playing);
    FMOD_RESULT setUserData(ChannelId id, void* userData);
    FMOD_RESULT getUserData(ChannelId id, void** userData);
    FMOD_RESULT setCallback(ChannelId id, FMOD_CHANNEL_CALLBACK callback);
    // The last `count` samples the channel sent to `speaker`, oldest first.
    FMOD_RESULT history(ChannelId id, int speaker, int count, float* out);

    void setVolume(float volume);
    float volume();

    // Replaces *taken with the ends noticed since the last call. The two lists
    // trade places and keep their room: a caller that hands in the same list
    // every time allocates nothing after the first.
    void takeEndEvents(std::vector<EndEvent>* taken);
    // The callback of an ended channel, if the event still stands.
    bool endCallback(const EndEvent& event, FMOD_CHANNEL_CALLBACK* callback);
    // Frees the channel of an event that still stands.
    void releaseEnded(const EndEvent& event);

    // Jobs that want more frames, and the decoder thread's delivery.
    void jobsToFill(std::vector<std::shared_ptr<PlayJob>>* jobs, int wantFrames);
    void deliver(PlayJob& job, const float* frames, int count, bool decodedAll);

    void render(float* out, int frames) override;
    // Blocks until `frames` can be mixed from every running channel without a gap.
    void waitUntilReady(int frames) override;

private:
    struct Slot {
        uint32_t generation = 1;
        uint64_t play = 0; // counts starts and stops, so old end events lapse
        bool live = false;
        bool paused = false;
        bool ended = false;
        void* userData = nullptr;
        FMOD_CHANNEL_CALLBACK callback = nullptr;
        const void* sound = nullptr;
        std::shared_ptr<PlayJob> job;
        std::unique_ptr<SampleHistory> history;
    };

    Slot* find(ChannelId id);
    int freeSlot() const;
    std::shared_ptr<PlayJob> freeLocked(int slot);
    void dropEvents(int slot);
    bool running(const Slot& slot) const;
    void mixBlock(float* out, int frames);

    std::mutex mutex_;
    std::condition_variable decoded_;
    std::vector<Slot> slots_;
    std::vector<EndEvent> events_;
    std::vector<float> scratch_;
    float volume_ = 1.0f;
};

} // namespace sound
