#pragma once
// The device's state as the caller set it: render states, texture stage
// states and sampler states in arrays indexed by the state, starting at the
// classic device's defaults. A change that alters a value marks the group of
// GL state it affects; the draw applies each dirty group once.

#include "platform/gfx/d3d9_types.h"

#include <cstdint>

namespace gfx {

enum DirtyGroup : std::uint32_t {
    kDirtyBlend = 1u << 0,   // blending on/off, factors, operations, blend factor
    kDirtyRaster = 1u << 1,  // culling, fill mode, colour write mask
    kDirtySampler = 1u << 2, // addressing and filtering of stage 0
    kDirtyAll = 0xFFFFFFFFu,
};

constexpr DWORD kStageCount = 8; // states of all eight stages are kept; stage 0 is drawn
constexpr DWORD kSamplerCount = 16;

class RenderStates {
public:
    RenderStates();

    // False for a state outside the arrays.
    bool setRender(DWORD state, DWORD value);
    bool getRender(DWORD state, DWORD* value) const;
    bool setStage(DWORD stage, DWORD type, DWORD value);
    bool getStage(DWORD stage, DWORD type, DWORD* value) const;
    bool setSampler(DWORD sampler, DWORD type, DWORD value);
    bool getSampler(DWORD sampler, DWORD type, DWORD* value) const;

    DWORD render(D3DRENDERSTATETYPE state) const { return render_[state]; }
    float renderFloat(D3DRENDERSTATETYPE state) const;
    DWORD stage0(D3DTEXTURESTAGESTATETYPE type) const { return stages_[0][type]; }
    DWORD sampler0(D3DSAMPLERSTATETYPE type) const { return samplers_[0][type]; }

    // Dirty groups since the last call, cleared by it.
    std::uint32_t takeDirty();
    void markDirty(std::uint32_t groups) { dirty_ |= groups; }

    static std::uint32_t groupOfRenderState(DWORD state);

    // Every render, stage and sampler state the same as in `other`.
    bool sameValues(const RenderStates& other) const;

private:
    DWORD render_[D3DRS_COUNT] = {};
    DWORD stages_[kStageCount][D3DTSS_COUNT] = {};
    DWORD samplers_[kSamplerCount][D3DSAMP_COUNT] = {};
    std::uint32_t dirty_ = kDirtyAll;
};

DWORD floatBits(float value);

} // namespace gfx
