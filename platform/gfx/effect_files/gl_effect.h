#pragma once
// The effect object: parameter values, one program per pass, and the pass
// that the device draws with between BeginPass and EndPass.
//
// Like the other resources it keeps the device core, not the device: an
// effect released after its device is safe, and its calls then fail.

#include "platform/gfx/d3dx9_effect.h"
#include "platform/gfx/device/device_state.h"
#include "platform/gfx/effect_files/effect_file.h"
#include "platform/gfx/effect_files/effect_program.h"
#include "platform/gfx/effect_files/pass_program.h"
#include "platform/gfx/device/ref_counted.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {

class GlDevice;

class GlEffect final : public RefCounted<ID3DXEffect>, private PassProgram {
public:
    // Compiles every pass of a parsed file; null with the GL messages in
    // *error when one does not compile or link.
    static GlEffect* create(GlDevice& device, EffectDescription description, const std::string& defines,
                            std::string* error);
    ~GlEffect() override;

    HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) override;
    HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override;
    HRESULT SetValue(D3DXHANDLE hParameter, const void* pData, UINT Bytes) override;
    HRESULT SetFloat(D3DXHANDLE hParameter, float f) override;
    HRESULT Begin(UINT* pPasses, DWORD Flags) override;
    HRESULT BeginPass(UINT Pass) override;
    HRESULT EndPass() override;
    HRESULT End() override;

private:
    GlEffect(std::shared_ptr<DeviceCore> core, EffectDescription description);

    bool prepare() override;
    void bind(const TargetPlacement& placement) override;

    // Index of the named parameter of that type, or -1.
    int find(D3DXHANDLE name, EffectParameterType type) const;
    HRESULT setFloats(D3DXHANDLE name, EffectParameterType type, const void* data, std::size_t bytes);
    // The device, or null once it has gone.
    GlDevice* device() const;

    std::shared_ptr<DeviceCore> core_;
    EffectDescription description_;
    std::vector<EffectProgram> programs_;      // one per pass
    std::vector<EffectParameterValue> values_; // one per parameter; guarded by the device lock
    bool begun_ = false;
    int activePass_ = -1;              // guarded by the device lock
    std::optional<DeviceState> saved_; // from Begin with flags 0
};

} // namespace gfx
