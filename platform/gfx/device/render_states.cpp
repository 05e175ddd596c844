// State arrays with the classic defaults, and which GL group each state feeds.

#include "platform/gfx/device/render_states.h"

#include <cstring>

namespace gfx {

// Copies the bit pattern rather than converting the number, so 1.0f becomes 0x3F800000 and not 1.
// renderFloat does the reverse.
DWORD floatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The arrays start zeroed, so a state not named here defaults to 0. Writing them directly marks no
// group, which does no harm: the dirty mask already starts with every group set.
RenderStates::RenderStates()
{
    render_[D3DRS_ZENABLE] = D3DZB_FALSE; // no depth buffer is ever made
    render_[D3DRS_FILLMODE] = D3DFILL_SOLID;
    render_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    render_[D3DRS_ZWRITEENABLE] = TRUE;
    render_[D3DRS_LASTPIXEL] = TRUE;
    render_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    render_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    render_[D3DRS_CULLMODE] = D3DCULL_CCW;
    render_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    render_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    render_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    render_[D3DRS_LIGHTING] = TRUE;
    render_[D3DRS_COLORVERTEX] = TRUE;
    render_[D3DRS_POINTSIZE] = floatBits(1.0f);
    render_[D3DRS_POINTSIZE_MIN] = floatBits(1.0f);
    render_[D3DRS_POINTSIZE_MAX] = floatBits(64.0f);
    render_[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    render_[D3DRS_COLORWRITEENABLE] = 0xF;
    render_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    render_[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    render_[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    render_[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    render_[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (DWORD stage = 0; stage < kStageCount; ++stage) {
        DWORD* s = stages_[stage];
        // Only stage 0 starts enabled; the later stages are disabled until the caller sets their
        // operations.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (DWORD sampler = 0; sampler < kSamplerCount; ++sampler) {
        DWORD* s = samplers_[sampler];
        s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
}

// A state that is applied to GL by group needs a case here, or changing it would leave the old GL
// state in force.
std::uint32_t RenderStates::groupOfRenderState(DWORD state)
{
    switch (state) {
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_BLENDFACTOR:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA: return kDirtyBlend;
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_SCISSORTESTENABLE: return kDirtyRaster;
    default: return 0; // read directly at draw time (program key and uniforms)
    }
}

bool RenderStates::setRender(DWORD state, DWORD value)
{
    if (state >= D3DRS_COUNT)
        return false;
    // Setting the value already held succeeds but marks nothing, so redundant calls cause no GL
    // work.
    if (render_[state] != value) {
        render_[state] = value;
        dirty_ |= groupOfRenderState(state);
    }
    return true;
}

bool RenderStates::getRender(DWORD state, DWORD* value) const
{
    if (state >= D3DRS_COUNT || value == nullptr)
        return false;
    *value = render_[state];
    return true;
}

// Does no range check, unlike getRender: the state must lie below D3DRS_COUNT and hold the bits of
// a float.
float RenderStates::renderFloat(D3DRENDERSTATETYPE state) const
{
    float value;
    std::memcpy(&value, &render_[state], sizeof value);
    return value;
}

bool RenderStates::setStage(DWORD stage, DWORD type, DWORD value)
{
    if (stage >= kStageCount || type >= D3DTSS_COUNT)
        return false;
    // Marks no group, unlike setRender and setSampler, so a reader of stage states has to fetch
    // them afresh.
    stages_[stage][type] = value;
    return true;
}

bool RenderStates::getStage(DWORD stage, DWORD type, DWORD* value) const
{
    if (stage >= kStageCount || type >= D3DTSS_COUNT || value == nullptr)
        return false;
    *value = stages_[stage][type];
    return true;
}

bool RenderStates::setSampler(DWORD sampler, DWORD type, DWORD value)
{
    if (sampler >= kSamplerCount || type >= D3DSAMP_COUNT)
        return false;
    if (samplers_[sampler][type] != value) {
        samplers_[sampler][type] = value;
        // The sampler group covers stage 0 alone; changes to the other samplers are stored without
        // a mark.
        if (sampler == 0)
            dirty_ |= kDirtySampler;
    }
    return true;
}

bool RenderStates::getSampler(DWORD sampler, DWORD type, DWORD* value) const
{
    if (sampler >= kSamplerCount || type >= D3DSAMP_COUNT || value == nullptr)
        return false;
    *value = samplers_[sampler][type];
    return true;
}

// Reading clears the mask, so the caller must apply every group returned or hand it back through
// markDirty; a dropped bit stays lost until a value in that group changes again.
std::uint32_t RenderStates::takeDirty()
{
    const std::uint32_t dirty = dirty_;
    dirty_ = 0;
    return dirty;
}

// Compares raw bits, which works because the arrays hold plain DWORDs without padding; a float
// state of 0.0 therefore differs from -0.0. The dirty mask is left out, so two objects can match
// while one still has groups to apply. RepeatedDrawKey relies on this to recognise a draw made
// under the same states.
bool RenderStates::sameValues(const RenderStates& other) const
{
    return std::memcmp(render_, other.render_, sizeof render_) == 0 &&
           std::memcmp(stages_, other.stages_, sizeof stages_) == 0 &&
           std::memcmp(samplers_, other.samplers_, sizeof samplers_) == 0;
}

} // namespace gfx
