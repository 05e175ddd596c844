// The channels and their mix. One lock guards every channel; the caller's
// thread changes channels, the decoder thread fills their queues and the
// output's thread pulls the mix. Ends are noticed here and handed to
// System::update as events.
//
// A channel may have a follower: a channel that waits, its queue filled
// ahead, and starts at the frame after the one on which its leader's sound
// ends, within the same mix block. Until that end is handed to
// System::update the follower goes with its leader (pause, resume, stop);
// from then on it is a channel like any other.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/audio_output.h"
#include "platform/sound/fmod.h"
#include "platform/sound/audio_frame_queues.h"
#include "platform/sound/file_identity.h"
#include "platform/sound/stream_decoder.h"

namespace sound {

// A channel as the caller names it: its slot and the slot's generation.
struct ChannelId {
    int slot = -1;
    uint32_t generation = 0;
};

// One play of a stream: its decoder and the frames decoded ahead.
struct PlayJob {
    PlayJob(std::unique_ptr<StreamDecoder> source, int queueFrames, const FileIdentity& opened = {})
        : decoder(std::move(source)), queue(queueFrames), file(opened)
    {}
    std::unique_ptr<StreamDecoder> decoder; // used by the decoder thread only
    FrameFifo queue;                        // guarded by the mixer's lock
    const FileIdentity file;                // the file as it was when opened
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
    // Readies `job` on a free channel as the follower of `leader`, paused
    // as the leader is; a follower the leader had is stopped.
    FMOD_RESULT follow(ChannelId leader, const void* sound, std::shared_ptr<PlayJob> job,
                       ChannelId* follower);
    // The channel on which `sound` started as a follower and that has not
    // been claimed yet, and the file its job opened.
    bool startedFollower(const void* sound, ChannelId* id, FileIdentity* file);
    // Makes such a follower the channel its sound was started on.
    void claim(ChannelId id, bool paused);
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

    // Jobs that want more frames, those of sounding channels first, and the
    // decoder thread's delivery.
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
        bool waiting = false;   // a follower whose leader has not ended
        bool unclaimed = false; // a follower no play has taken over
        int leader = -1;        // the slot this one follows, while linked
        int follower = -1;      // the slot that follows this one, while linked
        uint64_t mixedBlock = 0;
        void* userData = nullptr;
        FMOD_CHANNEL_CALLBACK callback = nullptr;
        const void* sound = nullptr;
        std::shared_ptr<PlayJob> job;
        std::unique_ptr<SampleHistory> history;
    };
    using Dropped = std::vector<std::shared_ptr<PlayJob>>;

    Slot* find(ChannelId id);
    // Runs use(slot) on the handle's live slot under the lock: FMOD_OK, or
    // FMOD_ERR_INVALID_HANDLE for a stale handle.
    template <class Use> FMOD_RESULT withSlot(ChannelId id, Use use)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Slot* slot = find(id);
        if (!slot)
            return FMOD_ERR_INVALID_HANDLE;
        use(*slot);
        return FMOD_OK;
    }
    int freeSlot() const;
    void freeLocked(int slot, Dropped* dropped);
    void unlink(int slot, Dropped* dropped);
    void dropEvents(int slot);
    bool running(const Slot& slot) const;
    bool ready(const Slot& slot, int frames) const;
    void mixBlock(float* out, int frames);
    void mixSlot(int slot, float* out, int frames);

    std::mutex mutex_;
    std::condition_variable decoded_;
    std::vector<Slot> slots_;
    std::vector<EndEvent> events_;
    std::vector<float> scratch_;
    uint64_t block_ = 0; // counts mix blocks, so a follower is mixed once in each
    float volume_ = 1.0f;
};

} // namespace sound
