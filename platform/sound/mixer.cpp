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

bool Mixer::running(const Slot& slot) const { return slot.live && !slot.paused && !slot.ended && slot.job; }

void Mixer::dropEvents(int slot)
{
    std::erase_if(events_, [slot](const EndEvent& e) { return e.channel.slot == slot; });
}

// Makes the handle stale; the caller lets the job go after unlocking.
std::shared_ptr<PlayJob> Mixer::freeLocked(int index)
{
    Slot& slot = slots_[index];
    slot.live = false;
    ++slot.generation;
    ++slot.play;
    slot.paused = slot.ended = false;
    slot.userData = nullptr;
    slot.callback = nullptr;
    slot.sound = nullptr;
    dropEvents(index);
    return std::move(slot.job);
}

FMOD_RESULT Mixer::start(ChannelId reuse, const void* sound, std::shared_ptr<PlayJob> job, bool paused,
                         ChannelId* started)
{
    auto history = std::make_unique<SampleHistory>(); // allocated outside the lock
    std::shared_ptr<PlayJob> replaced;
    std::lock_guard<std::mutex> lock(mutex_);
    const int index = find(reuse) ? reuse.slot : freeSlot();
    if (index < 0)
        return FMOD_ERR_CHANNEL_ALLOC;
    Slot& slot = slots_[index];
    replaced = std::move(slot.job);
    dropEvents(index);
    ++slot.play;
    slot.live = true;
    slot.paused = paused;
    slot.ended = false;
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

FMOD_RESULT Mixer::stop(ChannelId id)
{
    std::shared_ptr<PlayJob> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!find(id))
        return FMOD_ERR_INVALID_HANDLE;
    dropped = freeLocked(id.slot);
    return FMOD_OK;
}

void Mixer::stopAll()
{
    std::vector<std::shared_ptr<PlayJob>> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live)
            dropped.push_back(freeLocked(static_cast<int>(i)));
}

void Mixer::stopSound(const void* sound, ChannelId except)
{
    std::vector<std::shared_ptr<PlayJob>> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        const int index = static_cast<int>(i);
        if (slots_[i].live && slots_[i].sound == sound && index != except.slot)
            dropped.push_back(freeLocked(index));
    }
}

FMOD_RESULT Mixer::setPaused(ChannelId id, bool paused)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(id);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    slot->paused = paused;
    return FMOD_OK;
}

FMOD_RESULT Mixer::getPaused(ChannelId id, bool* paused)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(id);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    *paused = slot->paused;
    return FMOD_OK;
}

FMOD_RESULT Mixer::isPlaying(ChannelId id, bool* playing)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(id);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    *playing = !slot->ended;
    return FMOD_OK;
}

FMOD_RESULT Mixer::setUserData(ChannelId id, void* userData)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(id);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    slot->userData = userData;
    return FMOD_OK;
}

FMOD_RESULT Mixer::getUserData(ChannelId id, void** userData)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(id);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    *userData = slot->userData;
    return FMOD_OK;
}

FMOD_RESULT Mixer::setCallback(ChannelId id, FMOD_CHANNEL_CALLBACK callback)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(id);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    slot->callback = callback;
    return FMOD_OK;
}

FMOD_RESULT Mixer::history(ChannelId id, int speaker, int count, float* out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(id);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    slot->history->latest(speaker, count, out);
    return FMOD_OK;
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
    if (taken->capacity() < slots_.size())
        taken->reserve(slots_.size());
    std::lock_guard<std::mutex> lock(mutex_);
    taken->swap(events_); // events_ keeps the reserved capacity of *taken
}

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
    std::shared_ptr<PlayJob> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = find(event.channel);
    if (slot && slot->play == event.play && slot->ended)
        dropped = freeLocked(event.channel.slot);
}

void Mixer::jobsToFill(std::vector<std::shared_ptr<PlayJob>>* jobs, int wantFrames)
{
    jobs->clear();
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Slot& slot : slots_) {
        if (!slot.live || slot.ended || !slot.job || slot.job->decodedAll)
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
        job.decodedAll = decodedAll;
    }
    decoded_.notify_all();
}

void Mixer::waitUntilReady(int frames)
{
    std::unique_lock<std::mutex> lock(mutex_);
    decoded_.wait(lock, [&] {
        for (const Slot& slot : slots_) {
            if (!running(slot))
                continue;
            const PlayJob& job = *slot.job;
            if (!job.decodedAll && job.queue.size() < std::min(frames, job.queue.capacity()))
                return false;
        }
        return true;
    });
}

void Mixer::render(float* out, int frames)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (int done = 0; done < frames; done += kBlockFrames)
        mixBlock(out + 2 * done, std::min(kBlockFrames, frames - done));
}

void Mixer::mixBlock(float* out, int frames)
{
    std::fill(out, out + 2 * frames, 0.0f);
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!running(slot))
            continue;
        const int got = slot.job->queue.pop(scratch_.data(), frames);
        for (int s = 0; s < 2 * got; ++s)
            out[s] += scratch_[s];
        slot.history->push(scratch_.data(), got);
        if (slot.job->decodedAll && slot.job->queue.size() == 0) {
            slot.ended = true;
            events_.push_back(EndEvent{ChannelId{static_cast<int>(i), slot.generation}, slot.play});
        }
    }
    for (int s = 0; s < 2 * frames; ++s)
        out[s] = std::clamp(out[s] * volume_, -1.0f, 1.0f);
}

} // namespace sound
