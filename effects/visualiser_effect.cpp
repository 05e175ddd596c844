/*
 * Picks one of two renderers when constructed and forwards each Effect call to it. The choice
 * holds for the object's lifetime.
 */
#include "effects/visualiser_effect.h"

#include "base/system_caps.h"
#include "effects/blur_sphere_visualiser.h"
#include "effects/sphere_visualiser.h"

namespace {

std::unique_ptr<Effect> newRenderer()
{
    if (VisualiserEffect::wantsMotionBlur(SystemCaps::instance()))
        return std::make_unique<BlurSphereVisualiser>();
    return std::make_unique<SphereVisualiser>();
}

} // namespace

VisualiserEffect::VisualiserEffect() : renderer(newRenderer()) {}

VisualiserEffect::~VisualiserEffect() = default;

bool VisualiserEffect::wantsMotionBlur(const SystemCaps& caps)
{
    // Both are needed: a device with pixel shaders 1.1 but no vertex shaders gets
    // SphereVisualiser.
    return caps.pixelShaderAtLeast(1, 1) && caps.vertexShaderAtLeast(1, 1);
}

int VisualiserEffect::create()
{
    renderer->create();
    return S_OK;
}

int VisualiserEffect::destroy()
{
    renderer->destroy();
    return S_OK;
}

// Unlike create, destroy and render, this passes the renderer's own result on.
int VisualiserEffect::update(const FrameInput& frame) { return renderer->update(frame); }

int VisualiserEffect::render()
{
    renderer->render();
    return S_OK;
}
