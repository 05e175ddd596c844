#pragma once
// The sphere drawn through the effect file "fx/mb.fx" into a 256 x 256
// target that is folded every frame into a fading accumulation, so that
// moving lines leave smears. The accumulation, and then the newest copy's
// points on their own, are laid over the window at (242, 16).

#include "effects/accumulation_box.h"
#include "effects/effect.h"
#include "effects/quad_image.h"
#include "effects/sphere_buffers.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9_effect.h"
#include "platform/gfx/gfx_ref.h"

#include <array>

class BlurSphereVisualiser : public Effect {
public:
    static constexpr UINT TargetSize = 256;
    static constexpr float ScreenLeft = 242.0f, ScreenTop = 16.0f;
    static constexpr int HistorySize = 6;

    BlurSphereVisualiser();
    ~BlurSphereVisualiser() override;

    // Without its buffers, targets or effect file the visualiser draws
    // nothing; without the point picture it draws no points.
    int create() override;
    int destroy() override;
    int update(const FrameInput& frame) override;
    int render() override;

    // Writes one copy into the vertex buffer: 0, or E_FAIL without a buffer
    // or when the lock fails.
    int upload(const SphereCopy& copy) { return buffers.upload(copy); }

    const SphereHistory& trail() const { return buffers.trail(); }
    // The running accumulation ("Sum_Tex"), for a look from outside.
    IDirect3DTexture9* accumulation() const { return sumTexture.get(); }
    // Every pass over the whole square instead of the box where anything can
    // be, to compare the two pictures.
    void passWholeTarget(bool whole) { wholeTargetPasses = whole; }

private:
    bool createTargets();
    bool createEffect();
    void clearTargets();
    using CopyMatrices = std::array<D3DXMATRIX, SphereHistory::MaxSize>;
    CopyMatrices copiesToClip(const D3DXMATRIX& view, const D3DXMATRIX& projection) const;
    struct PassBoxes {
        RECT trail, points;
    };
    PassBoxes passBoxes(const CopyMatrices& toClip);
    void drawTrail(const CopyMatrices& toClip, const RECT& box);
    void foldIntoAccumulation(const RECT& box);
    void drawPoints(const D3DXMATRIX& view, const D3DXMATRIX& projection, const RECT& box);

    gfx::Ref<ID3DXEffect> effect;
    gfx::Ref<IDirect3DTexture9> rtTexture;
    gfx::Ref<IDirect3DTexture9> tempTexture;
    gfx::Ref<IDirect3DTexture9> sumTexture;
    QuadImage fullQuad;
    QuadImage screenQuad;
    SphereBuffers buffers;
    AccumulationBox accumulationBox;
    bool wholeTargetPasses = false;
};
