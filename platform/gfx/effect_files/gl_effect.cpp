// The effect object and D3DXCreateEffect.

#include "platform/gfx/effect_files/gl_effect.h"

#include "platform/gfx/device/gfx_notes.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/device/gl_device.h"

#include <cstdio>
#include <cstring>

namespace gfx {

namespace {

using Lock = std::unique_lock<std::mutex>;

// A NUL-terminated text handed back to the caller.
class TextBuffer final : public RefCounted<ID3DXBuffer> {
public:
    // Creates effects from source text and carries their parameter values, passes and saved device
    // state. D3DXCreateEffect checks its arguments, turns the macros into #define lines, parses
    // the text and has GlEffect compile a program for each pass; failure messages go back in a
    // text buffer. A caller then goes through Begin, BeginPass, its draws, EndPass and End,
    // setting values by name. While a pass is open the device holds the effect as its pass program
    // and calls prepare and bind for its draws. Those draws share the values and the active pass
    // with the setters, under the core's mutex.
    explicit TextBuffer(const std::string& text) : text_(text.c_str(), text.c_str() + text.size() + 1) {}
    void* GetBufferPointer() override { return text_.data(); }
    // The size counts the closing NUL, so the text "abc" reports 4.
    DWORD GetBufferSize() override { return static_cast<DWORD>(text_.size()); }

private:
    std::vector<char> text_;
};

bool isMacroName(const char* name)
{
    // An empty name or a leading digit is refused: A1 passes, 1A does not.
    if (name == nullptr || *name == '\0' || (*name >= '0' && *name <= '9'))
        return false;
    for (; *name != '\0'; ++name)
        if (!(*name == '_' || (*name >= '0' && *name <= '9') || (*name >= 'a' && *name <= 'z') ||
              (*name >= 'A' && *name <= 'Z')))
            return false;
    return true;
}

// "#define" lines for the definitions; false when one is not a plain name
// with a one-line value.
bool defineLines(const D3DXMACRO* defines, std::string* lines)
{
    // The array ends at the first entry with a null Name; a null array means no definitions.
    for (const D3DXMACRO* define = defines; define != nullptr && define->Name != nullptr; ++define) {
        const char* value = define->Definition != nullptr ? define->Definition : "";
        // A line break would end the directive and make the rest of the value a line of code.
        if (!isMacroName(define->Name) || std::strpbrk(value, "\r\n") != nullptr)
            return false;
        *lines += std::string("#define ") + define->Name + " " + value + "\n";
    }
    return true;
}

HRESULT failCreation(HRESULT result, const std::string& message, ID3DXBuffer** errors)
{
    gfx::note("gfx: effect not created: %s", message.c_str());
    // The buffer is the caller's to release, by the COM rule for out parameters.
    if (errors != nullptr)
        *errors = new TextBuffer(message);
    return result;
}

} // namespace

GlEffect* GlEffect::create(GlDevice& device, EffectDescription description, const std::string& defines,
                           std::string* error)
{
    const std::shared_ptr<DeviceCore>& core = device.core();
    auto* effect = new GlEffect(core, std::move(description));
    // The argument has been moved from, so everything below reads the effect's own copy.
    const EffectDescription& file = effect->description_;
    bool built = true;
    {
        // Compiling needs both the lock and the context. The block ends before the Release below,
        // so the destructor runs with the lock free.
        Lock lock(core->mutex);
        GlScope scope(core->context, lock);
        core->deleteRetired();
        // Stops at the first pass that fails, so the message names that one, counted from 0.
        for (std::size_t pass = 0; pass < file.passes.size() && built; ++pass) {
            std::string messages;
            built = effect->programs_[pass].build(file, file.passes[pass], defines, &messages);
            if (!built)
                *error = "pass " + std::to_string(pass) + ": " + messages;
        }
        for (std::size_t i = 0; i < file.parameters.size() && built; ++i)
            if (file.parameters[i].type == EffectParameterType::Texture)
                effect->values_[i].sampler = makeEffectSampler(file.parameters[i]);
        // Reached after a failed build too.
        core->compilerMemory.compiled();
    }
    if (built)
        return effect;
    effect->Release(); // retires what was built
    return nullptr;
}

// Members are initialised in the order the header declares them. description_ must stay ahead of
// programs_ and values_, which take their sizes from it.
GlEffect::GlEffect(std::shared_ptr<DeviceCore> core, EffectDescription description)
    : core_(std::move(core)), description_(std::move(description)), programs_(description_.passes.size()),
      values_(description_.parameters.size())
{}

GlEffect::~GlEffect()
{
    // The device must forget this effect before its programs go. It may be gone already, while the
    // shared core is still there to take the GL names.
    if (GlDevice* owner = device())
        owner->dropPassProgram(this);
    for (EffectProgram& program : programs_)
        program.retire(*core_);
    // The sampler is 0 for parameters that are not textures, and for all of them when a pass
    // failed to build.
    for (EffectParameterValue& value : values_)
        core_->retireSampler(value.sampler);
}

GlDevice* GlEffect::device() const { return static_cast<GlDevice*>(core_->device()); }

int GlEffect::find(D3DXHANDLE name, EffectParameterType type) const
{
    if (name == nullptr)
        return -1;
    // Handles are parameter names, compared as text. The first match decides: if its type differs,
    // the result is -1 and the search stops.
    for (std::size_t i = 0; i < description_.parameters.size(); ++i)
        if (description_.parameters[i].name == name)
            return description_.parameters[i].type == type ? static_cast<int>(i) : -1;
    return -1;
}

HRESULT GlEffect::setFloats(D3DXHANDLE name, EffectParameterType type, const void* data, std::size_t bytes)
{
    const int index = find(name, type);
    // The upper limit keeps the copy inside the floats of that type. Shorter data is accepted and
    // replaces only the leading floats: 8 bytes for a Vector set x and y and leave z and w.
    if (index < 0 || data == nullptr || bytes > floatsOf(type) * sizeof(float))
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    std::memcpy(values_[static_cast<std::size_t>(index)].floats.data(), data, bytes);
    return D3D_OK;
}

HRESULT GlEffect::SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture)
{
    const int index = find(hParameter, EffectParameterType::Texture);
    if (index < 0)
        return D3DERR_INVALIDCALL;
    // Declared ahead of the lock, so it is destroyed after it; following the swap it holds the
    // previous texture. The cast requires a texture made by this layer.
    Ref<Texture> texture(static_cast<Texture*>(pTexture));
    Lock lock(core_->mutex);
    std::swap(values_[static_cast<std::size_t>(index)].texture,
              texture); // the old one is released after the lock
    return D3D_OK;
}

HRESULT GlEffect::SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix)
{
    return setFloats(hParameter, EffectParameterType::Matrix, pMatrix, sizeof(D3DMATRIX));
}

HRESULT GlEffect::SetValue(D3DXHANDLE hParameter, const void* pData, UINT Bytes)
{
    // A name has one type, so at most one of these matches. Unknown names and texture parameters
    // fall through to the error.
    for (EffectParameterType type :
         {EffectParameterType::Matrix, EffectParameterType::Vector, EffectParameterType::Float})
        if (find(hParameter, type) >= 0)
            return setFloats(hParameter, type, pData, Bytes);
    return D3DERR_INVALIDCALL;
}

HRESULT GlEffect::SetFloat(D3DXHANDLE hParameter, float f)
{
    return setFloats(hParameter, EffectParameterType::Float, &f, sizeof f);
}

HRESULT GlEffect::Begin(UINT* pPasses, DWORD Flags)
{
    GlDevice* owner = device();
    if (owner == nullptr || begun_)
        return D3DERR_INVALIDCALL;
    if (pPasses != nullptr)
        *pPasses = static_cast<UINT>(description_.passes.size());
    // With the flag set, saved_ stays empty, and End then restores nothing.
    if ((Flags & D3DXFX_DONOTSAVESTATE) == 0)
        saved_ = owner->captureState();
    begun_ = true;
    return D3D_OK;
}

HRESULT GlEffect::BeginPass(UINT Pass)
{
    GlDevice* owner = device();
    if (owner == nullptr || !begun_ || Pass >= description_.passes.size())
        return D3DERR_INVALIDCALL;
    {
        Lock lock(core_->mutex);
        // One pass at a time: the open one must end before another begins.
        if (activePass_ >= 0)
            return D3DERR_INVALIDCALL;
        activePass_ = static_cast<int>(Pass);
    }
    // These go through the device like the caller's own settings and outlast EndPass; only End
    // puts the old values back, and only if Begin saved them.
    for (const EffectStateSetting& setting : description_.passes[Pass].states)
        owner->SetRenderState(setting.state, setting.value);
    owner->setPassProgram(this);
    return D3D_OK;
}

HRESULT GlEffect::EndPass()
{
    GlDevice* owner = device();
    if (owner == nullptr)
        return D3DERR_INVALIDCALL;
    // Comes before activePass_ is cleared. In the other order a draw in between could still reach
    // bind, which does nothing without an active pass.
    owner->dropPassProgram(this);
    Lock lock(core_->mutex);
    if (activePass_ < 0)
        return D3DERR_INVALIDCALL;
    activePass_ = -1;
    return D3D_OK;
}

HRESULT GlEffect::End()
{
    GlDevice* owner = device();
    if (owner == nullptr || !begun_)
        return D3DERR_INVALIDCALL;
    // With no pass open this returns an error, which is expected here and ignored.
    EndPass(); // a pass left open ends here
    if (saved_) {
        owner->restoreState(*saved_);
        saved_.reset();
    }
    begun_ = false;
    return D3D_OK;
}

bool GlEffect::prepare()
{
    bool made = false;
    // Looks at the textures of the whole effect, not just those the active pass reads. Targets
    // that already have a framebuffer are skipped, so repeated draws usually return false.
    for (EffectParameterValue& value : values_)
        if (value.texture && value.texture->isRenderTarget() && !value.texture->hasFramebuffer()) {
            value.texture->glFramebuffer();
            made = true;
        }
    return made;
}

void GlEffect::bind(const TargetPlacement& placement)
{
    // Reads activePass_ and the values without locking, because the draw that calls this already
    // holds the device lock.
    if (activePass_ >= 0)
        programs_[static_cast<std::size_t>(activePass_)].bind(description_.parameters, values_, placement);
}

} // namespace gfx

HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataLen,
                         const D3DXMACRO* pDefines, ID3DXInclude*, DWORD, ID3DXEffectPool* pPool,
                         ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors)
{
    // Cleared before any check, so a failed call never leaves an old pointer behind.
    if (ppCompilationErrors != nullptr)
        *ppCompilationErrors = nullptr;
    if (ppEffect == nullptr)
        return D3DERR_INVALIDCALL;
    *ppEffect = nullptr;
    std::string defines;
    // Effect pools are refused, while the include handler and the flags are ignored. Errors found
    // here give no message buffer.
    if (pDevice == nullptr || pSrcData == nullptr || SrcDataLen == 0 || pPool != nullptr ||
        !gfx::defineLines(pDefines, &defines))
        return D3DERR_INVALIDCALL;

    gfx::EffectDescription description;
    std::string error;
    // The length is passed along, so the source needs no closing NUL.
    if (!gfx::parseEffectFile(std::string_view(static_cast<const char*>(pSrcData), SrcDataLen), &description,
                              &error))
        return gfx::failCreation(D3DXERR_INVALIDDATA, error, ppCompilationErrors);
    gfx::GlEffect* effect =
        gfx::GlEffect::create(*static_cast<gfx::GlDevice*>(pDevice), std::move(description), defines, &error);
    // A text that does not parse gives D3DXERR_INVALIDDATA; one that parses but does not compile
    // or link gives E_FAIL.
    if (effect == nullptr)
        return gfx::failCreation(E_FAIL, error, ppCompilationErrors);
    *ppEffect = effect;
    return D3D_OK;
}
