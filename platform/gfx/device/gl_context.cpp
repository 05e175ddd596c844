// Creation of the context and its hand-over between threads.

#include "platform/gfx/device/gl_context.h"

#include "platform/win/gl_window.h"
#include "platform/win/timer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace gfx {

namespace {

constexpr int kRequiredGlVersion = 33; // epoxy's encoding of 3.3

// The context the calling thread keeps between its calls, if any, with the
// lock of its device. Set and cleared by the thread itself, under that lock.
struct KeptContext {
    GlContext* context = nullptr;
    std::mutex* deviceLock = nullptr;

    ~KeptContext() { giveBack(); } // the thread ends

    void giveBack()
    {
        if (context == nullptr)
            return;
        std::lock_guard<std::mutex> lock(*deviceLock);
        context->giveBackKept();
    }
};

thread_local KeptContext kept;

void giveBackOnSleep() { kept.giveBack(); }

// A 3.3 core context whose window framebuffer can be the device's back
// buffer (`asBackBuffer`): with alpha, as every target has, and a depth
// buffer that no draw tests (see Texture::attachUntestedDepth), as the
// window was made with. Without them the framebuffer only receives a back
// buffer drawn elsewhere.
SDL_GLContext createContext(SDL_Window* window, bool asBackBuffer)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    if (asBackBuffer) {
        requestWindowFramebuffer();
    } else {
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    }
    return SDL_GL_CreateContext(window);
}

} // namespace

bool GlContext::create(SDL_Window* window)
{
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
        return false;
    SDL_GLContext context = createContext(window, true);
    if (context == nullptr)
        context = createContext(window, false);
    if (context == nullptr) {
        std::fprintf(stderr, "gfx: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return false;
    }
    if (epoxy_gl_version() < kRequiredGlVersion) {
        std::fprintf(stderr, "gfx: OpenGL %d.%d is older than 3.3\n", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        return false;
    }
    setSleepHook(giveBackOnSleep);
    window_ = window;
    context_ = context;
    maker_ = owner_ = std::this_thread::get_id();
    return true;
}

void GlContext::destroy(std::unique_lock<std::mutex>& lock)
{
    if (context_ == nullptr)
        return;
    acquire(lock);
    sceneThread_ = std::thread::id();
    dropCurrent();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
}

void GlContext::acquire(std::unique_lock<std::mutex>& lock)
{
    if (owner_ == std::this_thread::get_id())
        return;
    if (kept.context != nullptr) {
        // Another device's context, kept by this thread: give it back first,
        // under its own lock, so that device's other callers can have it.
        lock.unlock();
        kept.giveBack();
        lock.lock();
    }
    ++waiting_;
    free_.wait(lock, [this] { return owner_ == std::thread::id(); });
    --waiting_;
    makeCurrent(lock.mutex());
}

void GlContext::release()
{
    if (inSceneOfCallingThread() || mayKeep())
        return;
    dropCurrent();
}

void GlContext::beginScene(std::unique_lock<std::mutex>& lock)
{
    acquire(lock);
    sceneThread_ = std::this_thread::get_id();
}

void GlContext::endScene()
{
    sceneThread_ = std::thread::id();
    release();
}

void GlContext::giveBackKept()
{
    if (!inSceneOfCallingThread())
        dropCurrent();
}

bool GlContext::mayKeep() const { return std::this_thread::get_id() != maker_ && waiting_ == 0; }

void GlContext::makeCurrent(std::mutex* deviceLock)
{
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    owner_ = std::this_thread::get_id();
    kept.context = this;
    kept.deviceLock = deviceLock;
}

void GlContext::dropCurrent()
{
    if (owner_ != std::this_thread::get_id())
        return;
    SDL_GL_MakeCurrent(window_, nullptr);
    owner_ = std::thread::id();
    kept.context = nullptr;
    free_.notify_all();
}

} // namespace gfx
