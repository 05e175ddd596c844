#pragma once
// What the device asks of a program that replaces the fixed-function one
// for the draws of an effect pass (GlDevice::setPassProgram). Both calls
// come from a draw, with the device lock and the GL context held.

#include "platform/gfx/device/target_conventions.h"

namespace gfx {

class PassProgram {
public:
    // Before the draw binds its target: makes the GL objects the pass needs
    // (targets it samples get their framebuffers, so they start transparent
    // black). True when that changed GL state the device must set again.
    virtual bool prepare() = 0;
    // Uses the program and hands it its parameters and textures.
    virtual void bind(const TargetPlacement& placement) = 0;

protected:
    ~PassProgram() = default;
};

} // namespace gfx
