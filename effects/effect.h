#pragma once
// The interface of every element of the picture that changes over time. The
// timeline decides when an effect runs; the effect only knows how.

#include "effects/frame_input.h"

class Effect {
public:
    virtual ~Effect() = default;

    // Builds every graphics resource the effect needs: 0, or E_FAIL.
    virtual int create() = 0;
    // Releases what create built; always 0.
    virtual int destroy() = 0;
    // Advances to the frame: its time is the seconds since the start of the
    // effect's current window.
    virtual int update(const FrameInput& frame) = 0;
    // Draws into the current render target, inside the frame's scene.
    virtual int render() = 0;
};
