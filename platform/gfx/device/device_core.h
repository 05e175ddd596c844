#pragma once
// What a device shares with the resources it made: the device lock, the GL
// context, and the list of GL objects whose owners have gone. Resources keep
// the core alive, so a resource released after its device (or never, as the
// timeline's effects are) stays safe: once the device has gone, its GL
// objects have gone with the context and nothing is retired any more.

#include "platform/gfx/device/gl_context.h"
#include "platform/gfx/device/compiler_memory.h"

#include <epoxy/gl.h>

#include <mutex>
#include <vector>

class IDirect3DDevice9;

namespace gfx {

struct DeviceCore {
    std::mutex mutex; // the device lock: every device call and resource lock holds it
    GlContext context;
    CompilerMemory compilerMemory;

    // Names of GL objects to delete the next time the context is held.
    void retireBuffer(GLuint name);
    void retireTexture(GLuint name);
    void retireFramebuffer(GLuint name);
    void retireProgram(GLuint name);
    void retireSampler(GLuint name);
    // Deletes what was retired; the context must be current.
    void deleteRetired();

    // A depth texture at least `width` x `height` for a target to carry
    // untested (see Texture::attachUntestedDepth). Every target shares the
    // one made for the largest so far: no draw tests or writes it, and a
    // framebuffer spans the overlap of its attachments, the target's size.
    // The context must be current; making one changes the bound texture.
    GLuint untestedDepth(GLsizei width, GLsizei height);

    // The device, for IDirect3DResource9::GetDevice; null once it has gone.
    IDirect3DDevice9* device();
    void setDevice(IDirect3DDevice9* device);

private:
    std::mutex retireMutex_; // taken alone or inside `mutex`, never around it
    IDirect3DDevice9* device_ = nullptr;
    std::vector<GLuint> buffers_, textures_, framebuffers_, programs_, samplers_;
    GLuint depth_ = 0; // the shared untested depth texture; GL keeps an old one while attached
    GLsizei depthWidth_ = 0, depthHeight_ = 0;
};

} // namespace gfx
