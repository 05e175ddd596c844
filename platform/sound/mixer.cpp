/*
 * Keeps a fixed table of channel slots and sums their queued frames into stereo blocks, under one
 * mutex. A job enters through start() or follow(); jobsToFill() lists the queues with room,
 * deliver() fills them and render() pops them. When a fully decoded queue runs dry, mixSlot()
 * marks the slot ended and records an event, which takeEndEvents() hands out, endCallback() looks
 * up and releaseEnded() retires. Handles are checked against the slot's generation and events also
 * against its play count, so those left from an earlier use no longer match.
 */
#include "platform/sound/mixer.h"

#include <algorithm>

namespace sound {
namespace {
constexpr int kBlockFrames = 1024;
} // namespace

Mixer::Mixer(int maxChannels) : slots_(maxChannels), scratch_(2 * kBlockFrames)
{
    events_.reserve(maxChannels); // one pending end per channel at most
}

// The caller must hold the lock, and the pointer is good only while it does. A slot freed since
// the handle was given out has a higher generation and is not found.
Mixer::Slot* Mixer::find(ChannelId id)
{
    if (id.slot < 0 || id.slot >= static_cast<int>(slots_.size()))
        return nullptr;
    Slot& slot = slots_[id.slot];
    if (!slot.live || slot.generation != id.generation)
        return nullptr;
    return &slot;
}

int Mixer::freeSlot() const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].live)
            return static_cast<int>(i);
    return -1;
}

// A paused, ended or waiting slot is neither mixed nor waited for.
bool Mixer::running(const Slot& slot) const
{
    return slot.live && !slot.paused && !slot.ended && !slot.waiting && slot.job;
}

// Keeps events_ to one entry per slot, so the push in mixSlot() stays within the reserved room.
void Mixer::dropEvents(int slot)
{
    std::erase_if(events_, [slot](const EndEvent& e) { return e.channel.slot == slot; });
}

// Cuts the slot from its leader, and stops its follower with it.
void Mixer::unlink(int index, Dropped* dropped)
{
    Slot& slot = slots_[index];
    if (slot.leader >= 0)
        slots_[slot.leader].follower = -1;
    slot.leader = -1;
    // The link is cleared before the follower is freed. A follower with a follower of its own
    // takes that one along, since freeLocked() calls back here.
    const int follower = slot.follower;
    slot.follower = -1;
    if (follower >= 0)
        freeLocked(follower, dropped);
}

// Makes the handle stale; the caller lets the jobs go after unlocking.
void Mixer::freeLocked(int index, Dropped* dropped)
{
    unlink(index, dropped);
    Slot& slot = slots_[index];
    slot.live = false;
    // Handles to this use stop matching here; start() on a live channel leaves the generation
    // alone, so there the caller's handle stays good.
    ++slot.generation;
    ++slot.play;
    slot.paused = slot.ended = slot.waiting = slot.unclaimed = false;
    slot.userData = nullptr;
    slot.callback = nullptr;
    slot.sound = nullptr;
    dropEvents(index);
    // The move leaves slot.job null. The history stays with the slot, for start() to clear and use
    // again.
    dropped->push_back(std::move(slot.job));
}

FMOD_RESULT Mixer::start(ChannelId reuse, const void* sound, std::shared_ptr<PlayJob> job, bool paused,
                         ChannelId* started)
{
    auto history = std::make_unique<SampleHistory>(); // allocated outside the lock
    // Declared before the lock, so it is destroyed after it: the decoders of dropped jobs are torn
    // down with the mutex already released.
    Dropped dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    // A stale or empty `reuse` is no error; it falls back to the first free slot. With none free,
    // nothing has been changed yet.
    const int index = find(reuse) ? reuse.slot : freeSlot();
    if (index < 0)
        return FMOD_ERR_CHANNEL_ALLOC;
    unlink(index, &dropped); // a restarted sound leaves its follower behind
    Slot& slot = slots_[index];
    dropped.push_back(std::move(slot.job));
    dropEvents(index);
    ++slot.play;
    slot.live = true;
    slot.paused = paused;
    slot.ended = slot.waiting = slot.unclaimed = false;
    slot.userData = nullptr;
    slot.callback = nullptr;
    slot.sound = sound;
    slot.job = std::move(job);
    if (slot.history)
        slot.history->clear();
    else
        slot.history = std::move(history);
    *started = ChannelId{index, slot.generation};
    return FMOD_OK;
}

FMOD_RESULT Mixer::follow(ChannelId leader, const void* sound, std::shared_ptr<PlayJob> job,
                          ChannelId* follower)
{
    auto history = std::make_unique<SampleHistory>();
    Dropped dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* lead = find(leader);
    // An ended leader has already passed the point where mixSlot() wakes a follower, so a new one
    // would wait for good.
    if (!lead || lead->ended)
        return FMOD_ERR_INVALID_HANDLE;
    if (lead->sound == sound)
        return FMOD_ERR_INVALID_PARAM; // a stream plays on one channel at a time
    // Freed before the search for a slot, so a follower can be replaced even when every channel is
    // taken.
    if (lead->follower >= 0)
        freeLocked(lead->follower, &dropped);
    const int index = freeSlot();
    if (index < 0)
        return FMOD_ERR_CHANNEL_ALLOC;
    Slot& slot = slots_[index];
    ++slot.play;
    slot.live = slot.waiting = slot.unclaimed = true;
    slot.paused = lead->paused;
    slot.ended = false;
    slot.userData = nullptr;
    slot.callback = nullptr;
    slot.sound = sound;
    slot.job = std::move(job);
    slot.history.swap(history); // a slot's old history is freed after unlocking
    slot.leader = leader.slot;
    lead->follower = index;
    *follower = ChannelId{index, slot.generation};
    return FMOD_OK;
}

bool Mixer::startedFollower(const void* sound, ChannelId* id, FileIdentity* file)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        // A follower still waiting is passed over; it counts only once mixSlot() has cleared
        // `waiting` at its leader's end.
        if (slot.live && slot.sound == sound && slot.unclaimed && !slot.waiting) {
            *id = ChannelId{static_cast<int>(i), slot.generation};
            *file = slot.job->file;
            return true;
        }
    }
    return false;
}

void Mixer::claim(ChannelId id, bool paused)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(id);
    if (!slot)
        return;
    // Cutting the link keeps a later stop or pause of the old leader from reaching this channel.
    if (slot->leader >= 0)
        slots_[slot->leader].follower = -1;
    slot->leader = -1;
    slot->unclaimed = false;
    slot->paused = paused;
}

FMOD_RESULT Mixer::stop(ChannelId id)
{
    Dropped dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!find(id))
        return FMOD_ERR_INVALID_HANDLE;
    freeLocked(id.slot, &dropped);
    return FMOD_OK;
}

void Mixer::stopAll()
{
    Dropped dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live)
            freeLocked(static_cast<int>(i), &dropped);
}

void Mixer::stopSound(const void* sound, ChannelId except)
{
    Dropped dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        const int index = static_cast<int>(i);
        // A leader stopped here takes its waiting follower with it, whatever sound that one holds.
        if (slots_[i].live && slots_[i].sound == sound && index != except.slot)
            freeLocked(index, &dropped);
    }
}

FMOD_RESULT Mixer::setPaused(ChannelId id, bool paused)
{
    return withSlot(id, [&](Slot& slot) {
        slot.paused = paused;
        // The follower takes the same state, so that mixSlot() goes on into it only if the pair is
        // not paused.
        if (slot.follower >= 0)
            slots_[slot.follower].paused = paused;
    });
}

FMOD_RESULT Mixer::getPaused(ChannelId id, bool* paused)
{
    return withSlot(id, [&](Slot& slot) { *paused = slot.paused; });
}

FMOD_RESULT Mixer::isPlaying(ChannelId id, bool* playing)
{
    // An ended channel answers false until it is freed; after that its handle is refused. A
    // waiting follower answers true.
    return withSlot(id, [&](Slot& slot) { *playing = !slot.ended; });
}

FMOD_RESULT Mixer::setUserData(ChannelId id, void* userData)
{
    return withSlot(id, [&](Slot& slot) { slot.userData = userData; });
}

FMOD_RESULT Mixer::getUserData(ChannelId id, void** userData)
{
    return withSlot(id, [&](Slot& slot) { *userData = slot.userData; });
}

FMOD_RESULT Mixer::setCallback(ChannelId id, FMOD_CHANNEL_CALLBACK callback)
{
    return withSlot(id, [&](Slot& slot) { slot.callback = callback; });
}

FMOD_RESULT Mixer::history(ChannelId id, int speaker, int count, float* out)
{
    return withSlot(id, [&](Slot& slot) { slot.history->latest(speaker, count, out); });
}

void Mixer::setVolume(float volume)
{
    std::lock_guard<std::mutex> lock(mutex_);
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::volume()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return volume_;
}

void Mixer::takeEndEvents(std::vector<EndEvent>* taken)
{
    taken->clear();
    // Room is made before locking and before the swap, as this list becomes the one the mixing
    // thread appends to.
    if (taken->capacity() < slots_.size())
        taken->reserve(slots_.size());
    std::lock_guard<std::mutex> lock(mutex_);
    taken->swap(events_); // events_ keeps the reserved capacity of *taken
    // Their ends are reported now: the followers go on by themselves.
    for (const EndEvent& event : *taken) {
        Slot& slot = slots_[event.channel.slot];
        if (slot.play != event.play || slot.follower < 0)
            continue;
        // Without this cut, releaseEnded() on the leader would also stop the follower that is now
        // sounding.
        slots_[slot.follower].leader = -1;
        slot.follower = -1;
    }
}

// Copies the callback out, so that the caller can run it without the lock; the mutex is not
// recursive, and a callback that used the mixer under it would deadlock.
bool Mixer::endCallback(const EndEvent& event, FMOD_CHANNEL_CALLBACK* callback)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(event.channel);
    if (!slot || slot->play != event.play || !slot->ended)
        return false;
    *callback = slot->callback;
    return true;
}

void Mixer::releaseEnded(const EndEvent& event)
{
    Dropped dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(event.channel);
    // A channel restarted since the event has a higher play count and is left playing.
    if (slot && slot->play == event.play && slot->ended)
        freeLocked(event.channel.slot, &dropped);
}

void Mixer::jobsToFill(std::vector<std::shared_ptr<PlayJob>>* jobs, int wantFrames)
{
    // The shared pointers keep each job alive while it is decoded, even if its channel is stopped
    // meanwhile.
    jobs->clear();
    std::lock_guard<std::mutex> lock(mutex_);
    // Channels that sound first: a follower has until its leader's end.
    for (bool followers : {false, true})
        for (const Slot& slot : slots_) {
            if (!slot.live || slot.waiting != followers || slot.ended || !slot.job || slot.job->decodedAll)
                continue;
            if (slot.job->queue.space() >= wantFrames)
                jobs->push_back(slot.job);
        }
}

void Mixer::deliver(PlayJob& job, const float* frames, int count, bool decodedAll)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.queue.push(frames, count);
        // Set under the same lock as the push, so the mixer can't see an empty queue marked as
        // fully decoded before the last frames are in it.
        job.decodedAll = decodedAll;
    }
    decoded_.notify_all();
}

// Enough is decoded for `frames` more of the slot, counting its follower's
// frames when its own sound ends before then.
bool Mixer::ready(const Slot& slot, int frames) const
{
    const PlayJob& job = *slot.job;
    // Capped at the capacity, since a queue can never hold more and a larger request would wait
    // for ever.
    if (!job.decodedAll)
        return job.queue.size() >= std::min(frames, job.queue.capacity());
    if (job.queue.size() >= frames || slot.follower < 0)
        return true;
    // With 1024 frames wanted and 300 left in the leader, the follower must have 724. A paused
    // follower won't be mixed, so it holds nothing up.
    const Slot& follower = slots_[slot.follower];
    return follower.paused || ready(follower, frames - job.queue.size());
}

void Mixer::waitUntilReady(int frames)
{
    std::unique_lock<std::mutex> lock(mutex_);
    decoded_.wait(lock, [&] {
        for (const Slot& slot : slots_)
            if (running(slot) && !ready(slot, frames))
                return false;
        return true;
    });
}

void Mixer::render(float* out, int frames)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Split because scratch_ holds one block of kBlockFrames. The lock is held for the whole
    // request, so no channel changes between its blocks.
    for (int done = 0; done < frames; done += kBlockFrames)
        mixBlock(out + 2 * done, std::min(kBlockFrames, frames - done));
}

void Mixer::mixBlock(float* out, int frames)
{
    std::fill(out, out + 2 * frames, 0.0f);
    ++block_;
    // A follower started inside its leader's mixSlot() already carries this block's number;
    // without that check, one in a later slot would be mixed twice.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (running(slots_[i]) && slots_[i].mixedBlock != block_)
            mixSlot(static_cast<int>(i), out, frames);
    // Volume comes before the clamp: two samples of 0.8 at volume 0.5 give 0.8, not a clipped 0.5.
    // Histories keep the samples before volume.
    for (int s = 0; s < 2 * frames; ++s)
        out[s] = std::clamp(out[s] * volume_, -1.0f, 1.0f);
}

// Adds the slot's next frames to `out`. When its sound ends within them, its
// follower takes over at the next frame, with the samples heard so far as
// the start of its history, so that its spectrum goes on without a break.
void Mixer::mixSlot(int index, float* out, int frames)
{
    Slot& slot = slots_[index];
    slot.mixedBlock = block_;
    const int got = slot.job->queue.pop(scratch_.data(), frames);
    for (int s = 0; s < 2 * got; ++s)
        out[s] += scratch_[s];
    slot.history->push(scratch_.data(), got);
    // A queue that runs short while decoding goes on is no end: the rest of the block stays silent
    // for this channel and it resumes with the next one.
    if (!slot.job->decodedAll || slot.job->queue.size() != 0)
        return;
    slot.ended = true;
    events_.push_back(EndEvent{ChannelId{index, slot.generation}, slot.play});
    if (slot.follower < 0)
        return;
    Slot& follower = slots_[slot.follower];
    follower.waiting = false;
    follower.history->copyFrom(*slot.history);
    // If 300 of 1024 frames were left, the follower adds its first 724 from out + 600. scratch_
    // can be overwritten by then, as its samples are already in the mix and the history.
    if (running(follower))
        mixSlot(slot.follower, out + 2 * got, frames - got);
}

} // namespace sound
