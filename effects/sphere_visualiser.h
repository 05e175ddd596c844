#pragma once
// The sphere drawn with the fixed-function pipeline: every copy of the
// trail as a line list straight onto the back buffer, fainter the older it
// is, and the newest copy's vertices again as point sprites.

#include "effects/effect.h"
#include "effects/sphere_buffers.h"
#include "platform/gfx/d3d9.h"

class SystemCaps;

class SphereVisualiser : public Effect {
public:
    static constexpr D3DCOLOR LineColour = 0xAFAA9B70;

    SphereVisualiser();
    ~SphereVisualiser() override;

    // Without its buffers the visualiser draws nothing; without the point
    // picture it draws the lines only.
    int create() override;
    int destroy() override;
    int update(const FrameInput& frame) override;
    int render() override;

    // Writes one copy into the vertex buffer: 0, or E_FAIL without a buffer
    // or when the lock fails.
    int upload(const SphereCopy& copy) { return buffers.upload(copy); }

    // Six copies on a machine with hardware vertex processing or a processor
    // faster than 1000 MHz, three otherwise.
    static int historySizeFor(const SystemCaps& caps);

    const SphereHistory& trail() const { return buffers.trail(); }

private:
    void drawLines();
    void drawPoints();

    SphereBuffers buffers;
};
