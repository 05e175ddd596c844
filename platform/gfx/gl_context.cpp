// Creation of the context and its hand-over between threads.

#include "platform/gfx/gl_context.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace gfx {

namespace {

constexpr int kRequiredGlVersion = 33; // epoxy's encoding of 3.3

} // namespace

bool GlContext::create(SDL_Window* window)
{
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
        return false;
    // SDL reads these attributes when it creates a context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::fprintf(stderr, "gfx: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return false;
    }
    // epoxy asks the current context for its version; SDL_GL_CreateContext has just made the new
    // one current on this thread.
    if (epoxy_gl_version() < kRequiredGlVersion) {
        std::fprintf(stderr, "gfx: OpenGL %d.%d is older than 3.3\n", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        return false;
    }
    window_ = window;
    context_ = context;
    // Recording the creating thread as owner is what lets a later release() from it drop the
    // context.
    owner_ = std::this_thread::get_id();
    return true;
}

void GlContext::destroy(std::unique_lock<std::mutex>& lock)
{
    if (context_ == nullptr)
        return;
    // Waits out a scene on another thread, so the context is not deleted while that thread draws
    // with it.
    acquire(lock);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    owner_ = std::thread::id();
    sceneThread_ = std::thread::id();
}

void GlContext::acquire(std::unique_lock<std::mutex>& lock)
{
    const std::thread::id self = std::this_thread::get_id();
    if (owner_ == self)
        return;
    // The wait lets go of the device lock, so the thread inside the scene can still take it and
    // reach endScene.
    free_.wait(lock, [this, self] { return !inScene() || sceneThread_ == self; });
    makeCurrent();
}

void GlContext::release()
{
    // Device calls made during a scene also end in release(); returning here keeps the context
    // current until endScene.
    if (sceneThread_ == std::this_thread::get_id())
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
    dropCurrent();
    // Waiters sit in acquire() and test the scene again once they have the lock, so waking all of
    // them is harmless.
    free_.notify_all();
}

void GlContext::makeCurrent()
{
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    owner_ = std::this_thread::get_id();
}

void GlContext::dropCurrent()
{
    // SDL_GL_MakeCurrent with null affects only the calling thread, so another thread's ownership
    // must not be cleared here.
    if (owner_ != std::this_thread::get_id())
        return;
    SDL_GL_MakeCurrent(window_, nullptr);
    owner_ = std::thread::id();
}

} // namespace gfx
