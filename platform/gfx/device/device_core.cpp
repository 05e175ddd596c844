// Deferred deletion of GL objects and the link back to the device.

#include "platform/gfx/device/device_core.h"

#include <algorithm>

namespace gfx {

// Collects the names of GL objects whose owners have let go of them and deletes them in one pass
// when the context is current. Retiring makes no GL call, so it can happen on a thread without the
// context; retireMutex_ guards the lists and the device pointer together. Clearing the device
// empties the lists and turns later retirements into no-ops.
void DeviceCore::retireBuffer(GLuint name)
{
    std::lock_guard<std::mutex> guard(retireMutex_);
    // Zero stands for an object GL was never asked to make, so owners can retire their name
    // unconditionally.
    if (device_ != nullptr && name != 0)
        buffers_.push_back(name);
}

void DeviceCore::retireTexture(GLuint name)
{
    std::lock_guard<std::mutex> guard(retireMutex_);
    if (device_ != nullptr && name != 0)
        textures_.push_back(name);
}

void DeviceCore::retireFramebuffer(GLuint name)
{
    std::lock_guard<std::mutex> guard(retireMutex_);
    if (device_ != nullptr && name != 0)
        framebuffers_.push_back(name);
}

void DeviceCore::retireProgram(GLuint name)
{
    std::lock_guard<std::mutex> guard(retireMutex_);
    if (device_ != nullptr && name != 0)
        programs_.push_back(name);
}

void DeviceCore::retireSampler(GLuint name)
{
    std::lock_guard<std::mutex> guard(retireMutex_);
    if (device_ != nullptr && name != 0)
        samplers_.push_back(name);
}

void DeviceCore::deleteRetired()
{
    // Held through to the clearing, or a name retired in between would be dropped undeleted.
    std::lock_guard<std::mutex> guard(retireMutex_);
    if (!framebuffers_.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(framebuffers_.size()), framebuffers_.data());
    if (!textures_.empty())
        glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    if (!buffers_.empty())
        glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
    // glDeleteProgram takes a single name, unlike the array calls around it.
    for (GLuint program : programs_)
        glDeleteProgram(program);
    if (!samplers_.empty())
        glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    // GL may reuse a deleted name, so one left in a list could later delete a newer object.
    framebuffers_.clear();
    textures_.clear();
    buffers_.clear();
    programs_.clear();
    samplers_.clear();
}

GLuint DeviceCore::untestedDepth(GLsizei width, GLsizei height)
{
    if (depth_ != 0 && width <= depthWidth_ && height <= depthHeight_)
        return depth_;
    // A deleted texture lives on in the framebuffers it is attached to.
    glDeleteTextures(1, &depth_);
    // Each side grows by itself: 800 x 600 followed by 640 x 1024 makes 800 x 1024, which still
    // serves both.
    depthWidth_ = std::max(width, depthWidth_);
    depthHeight_ = std::max(height, depthHeight_);
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, depthWidth_, depthHeight_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    return depth_;
}

IDirect3DDevice9* DeviceCore::device()
{
    std::lock_guard<std::mutex> guard(retireMutex_);
    return device_;
}

void DeviceCore::setDevice(IDirect3DDevice9* device)
{
    std::lock_guard<std::mutex> guard(retireMutex_);
    device_ = device;
    // No GL call is made here, so the context need not be current.
    if (device_ == nullptr) {
        buffers_.clear();
        textures_.clear();
        framebuffers_.clear();
        programs_.clear();
        samplers_.clear();
    }
}

} // namespace gfx
