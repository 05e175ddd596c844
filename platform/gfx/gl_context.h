#pragma once
// The one OpenGL 3.3 core context of a device, shared by the threads that
// call the device. A thread holds the context only while a device call that
// needs OpenGL runs, or from BeginScene to EndScene: a context current in one
// thread cannot be made current in another, so holding it any longer would
// lock out the next caller (the render thread after start-up, the UI thread
// after the render thread has ended).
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
    // thread is inside a scene.
    void acquire(std::unique_lock<std::mutex>& lock);
    // Gives the context back unless the calling thread is inside a scene.
    void release();

    // From BeginScene to EndScene the calling thread keeps the context.
    void beginScene(std::unique_lock<std::mutex>& lock);
    void endScene();
    bool inScene() const { return sceneThread_ != std::thread::id(); }
    bool inSceneOfCallingThread() const { return sceneThread_ == std::this_thread::get_id(); }

private:
    void makeCurrent();
    void dropCurrent();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::thread::id owner_;       // thread where the context is current, if any
    std::thread::id sceneThread_; // thread inside BeginScene..EndScene, if any
    std::condition_variable free_;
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
