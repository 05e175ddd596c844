#pragma once
// What a device shares with the resources it made: the device lock, the GL
// context, and the list of GL objects whose owners have gone. Resources keep
// the core alive, so a resource released after its device (or never, as the
// timeline's effects are) stays safe: once the device has gone, its GL
// objects have gone with the context and nothing is retired any more.

#include "platform/gfx/gl_context.h"
#include "platform/gfx/shader_compiler.h"

#include <epoxy/gl.h>

#include <mutex>
#include <vector>

class IDirect3DDevice9;

namespace gfx {

struct DeviceCore {
    std::mutex mutex; // the device lock: every device call and resource lock holds it
    GlContext context;
    ShaderCompiler shaderCompiler;

    // Names of GL objects to delete the next time the context is held.
    void retireBuffer(GLuint name);
    void retireTexture(GLuint name);
    void retireFramebuffer(GLuint name);
    void retireProgram(GLuint name);
    void retireSampler(GLuint name);
    // Deletes what was retired; the context must be current.
    void deleteRetired();

    // The device, for IDirect3DResource9::GetDevice; null once it has gone.
    IDirect3DDevice9* device();
    void setDevice(IDirect3DDevice9* device);

private:
    std::mutex retireMutex_; // taken alone or inside `mutex`, never around it
    IDirect3DDevice9* device_ = nullptr;
    std::vector<GLuint> buffers_, textures_, framebuffers_, programs_, samplers_;
};

} // namespace gfx
