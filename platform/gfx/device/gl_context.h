#pragma once
// The one OpenGL 3.3 core context of a device, shared by the threads that
// call the device. A context current in one thread cannot be made current in
// another, and making it current costs a round trip to the X server, so the
// context moves between threads by these rules:
// - From BeginScene to EndScene the scene's thread holds it.
// - The thread that made the device (the UI thread, which waits for the
//   others, joining its render thread) gives it back after each call.
// - Any other thread (a render thread) keeps it between its calls, and gives
//   it back when it sleeps (Sleep), when it ends, or at the end of a call
//   while another thread waits for it. A render thread blocks only between
//   frames, after its Sleep, so no thread waits for the context for longer
//   than the rest of a frame. A thread keeps one context at a time: a call to
//   another device first gives back the one it keeps.
//
// Every method expects the device lock (DeviceCore::mutex) to be held.

#include <condition_variable>
#include <mutex>
#include <thread>

struct SDL_Window;

namespace gfx {

class GlContext {
public:
    // Makes a 3.3 core context on the window and leaves it current on the
    // calling thread (give it back with release()); false when the window has
    // no OpenGL or the driver cannot give 3.3 core.
    bool create(SDL_Window* window);
    void destroy(std::unique_lock<std::mutex>& lock);

    SDL_Window* window() const { return window_; }
    bool valid() const { return context_ != nullptr; }

    // Makes the context current on the calling thread, waiting while another
    // thread holds it.
    void acquire(std::unique_lock<std::mutex>& lock);
    // The end of a call: gives the context back unless the calling thread is
    // inside a scene or may keep it.
    void release();

    // From BeginScene to EndScene the calling thread keeps the context.
    void beginScene(std::unique_lock<std::mutex>& lock);
    void endScene();
    bool inScene() const { return sceneThread_ != std::thread::id(); }
    bool inSceneOfCallingThread() const { return sceneThread_ == std::this_thread::get_id(); }

    // Gives the context back if the calling thread keeps it outside a scene.
    void giveBackKept();

private:
    void makeCurrent(std::mutex* deviceLock);
    void dropCurrent();
    bool mayKeep() const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::thread::id maker_;        // the thread that made the context
    std::thread::id owner_;        // thread where the context is current, if any
    std::thread::id sceneThread_;  // thread inside BeginScene..EndScene, if any
    int waiting_ = 0;              // threads waiting in acquire()
    std::condition_variable free_; // the owner gave the context back
};

// Holds the context for the length of one device call.
class GlScope {
public:
    GlScope(GlContext& context, std::unique_lock<std::mutex>& lock) : context_(context)
    {
        context_.acquire(lock);
    }
    ~GlScope() { context_.release(); }
    GlScope(const GlScope&) = delete;
    GlScope& operator=(const GlScope&) = delete;

private:
    GlContext& context_;
};

} // namespace gfx
