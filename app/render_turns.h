#pragma once
// Turns at RenderMutex. The mutex is not fair: the render thread releases it
// at the end of a frame and takes it again for the next one at once, and so
// can keep it from a waiting thread for many frames. While the window is
// hidden, when a frame holds it through its 20 ms pause, the message loop got
// it only a few times a second. So the other threads take it through
// WaitingRenderLock, which counts them, and the render thread lets every
// counted thread have its turn before it takes the mutex again.

#include "base/render_mutex.h"

// Holds RenderMutex for its lifetime, taken ahead of the render thread's
// next frame.
class WaitingRenderLock {
public:
    WaitingRenderLock();
    WaitingRenderLock(const WaitingRenderLock&) = delete;
    WaitingRenderLock& operator=(const WaitingRenderLock&) = delete;

private:
    boost::mutex::scoped_lock lock;
};

// Returns once no thread waits in a WaitingRenderLock. Called by the render
// thread, without RenderMutex, before it takes it.
void letWaitingThreadsIn();
