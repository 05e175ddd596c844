#pragma once
// The spectrum sphere in the upper right of the window. It draws through
// one of two renderers, chosen once from what the device can do: the
// motion-blur one where there are shaders, the fixed-function one otherwise.

#include "effects/effect.h"

#include <memory>

class SystemCaps;

class VisualiserEffect : public Effect {
public:
    // Reads SystemCaps, so the probe must have run.
    VisualiserEffect();
    ~VisualiserEffect() override;
    VisualiserEffect(const VisualiserEffect&) = delete;
    VisualiserEffect& operator=(const VisualiserEffect&) = delete;

    // A renderer that could not be created draws nothing: always 0.
    int create() override;
    int destroy() override;
    int update(const FrameInput& frame) override;
    int render() override;

    // Whether a device like this one gets the motion-blur renderer: pixel
    // and vertex shaders of version 1.1 or higher.
    static bool wantsMotionBlur(const SystemCaps& caps);

    Effect* chosenRenderer() const { return renderer.get(); }

private:
    std::unique_ptr<Effect> renderer;
};
