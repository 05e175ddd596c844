// The layer's own decoder thread: keeps every playing channel's queue filled
// ahead of the mixer, so music is decoded while it plays, never in advance;
// a follower's queue is filled while it waits, so it can start at once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sound/mixer.h"

namespace sound {

class DecoderThread {
public:
    explicit DecoderThread(Mixer& mixer) : mixer_(mixer) {}
    ~DecoderThread() { stop(); }

    void start();
    void stop(); // joins the thread
    void wake(); // a channel started: fill it now rather than at the next poll

    // Frames decoded per step, and how far a queue is kept ahead of the mix.
    static constexpr int kChunkFrames = 2048;
    static int queueFrames(int rate) { return rate / 2 + kChunkFrames; }

private:
    void run();

    Mixer& mixer_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wakeup_;
    bool quit_ = false;
    bool pending_ = false;
};

} // namespace sound
