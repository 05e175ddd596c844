#include "effects/visualiser_effect.h"

#include "base/system_caps.h"
#include "effects/blur_sphere_visualiser.h"
#include "effects/sphere_visualiser.h"

namespace {

std::unique_ptr<Effect> newRenderer(AudioPlayer* audio)
{
    if (VisualiserEffect::wantsMotionBlur(SystemCaps::instance()))
        return std::make_unique<BlurSphereVisualiser>(audio);
    return std::make_unique<SphereVisualiser>(audio);
}

} // namespace

VisualiserEffect::VisualiserEffect(AudioPlayer* audio) : renderer(newRenderer(audio)) {}

VisualiserEffect::~VisualiserEffect() = default;

bool VisualiserEffect::wantsMotionBlur(const SystemCaps& caps)
{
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

int VisualiserEffect::update(double t) { return renderer->update(t); }

int VisualiserEffect::render()
{
    renderer->render();
    return S_OK;
}
