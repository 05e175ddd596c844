#pragma once
// The device: states and resources here (gl_device.cpp), drawing in
// gl_device_draw.cpp, frames and render targets in gl_device_targets.cpp.
//
// Every call takes the device lock, so the device may be called from any
// thread (the multithreaded flag is always in force). GL work happens only in
// draws, clears, read-backs and Present; creating and locking resources
// touches memory only.

#include "platform/gfx/d3d9.h"
#include "platform/gfx/device/device_core.h"
#include "platform/gfx/device/device_state.h"
#include "platform/gfx/fixed_function/ffp_program.h"
#include "platform/gfx/device/gfx_buffers.h"
#include "platform/gfx/device/gfx_textures.h"
#include "platform/gfx/device/gl_translate.h"
#include "platform/gfx/effect_files/pass_program.h"
#include "platform/gfx/device/ref_counted.h"
#include "platform/gfx/device/render_states.h"
#include "platform/gfx/device/repeated_draw.h"
#include "platform/gfx/device/window_alpha.h"

#include <array>
#include <memory>
#include <mutex>

namespace gfx {

class GlDevice final : public RefCounted<IDirect3DDevice9> {
public:
    // A device on the window, or null when no GL 3.3 core context can be made.
    static GlDevice* create(HWND window, D3DPRESENT_PARAMETERS* parameters);
    ~GlDevice() override;

    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                  DWORD Stencil) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetScissorRect(const RECT* pRect) override;
    HRESULT GetScissorRect(RECT* pRect) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) override;

    HRESULT SetFVF(DWORD FVF) override;
    HRESULT GetFVF(DWORD* pFVF) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                            UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT StartIndex, UINT PrimitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                            const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;

    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, void** pSharedHandle) override;
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, void** pSharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                        IDirect3DSurface9** ppSurface, void** pSharedHandle) override;

    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override;
    HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
    HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                          IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) override;

    // The snapshot of device_state.h (device_state.cpp). Restoring marks
    // every GL state group dirty, so the next draw applies all of it.
    DeviceState captureState();
    void restoreState(const DeviceState& state);

    // For the effect files of this layer. While a pass program is set, draws
    // use it instead of the fixed-function program; null goes back.
    void setPassProgram(PassProgram* program);
    // Goes back to the fixed-function program if `program` is the one set.
    void dropPassProgram(PassProgram* program);
    const std::shared_ptr<DeviceCore>& core() const { return core_; }
    // Window pixels across one back-buffer pixel (gl_device.cpp tells when
    // it is more than 1); every target is drawn at it.
    UINT pixelScale() const { return pixelScale_; }

private:
    using Lock = std::unique_lock<std::mutex>;

    GlDevice(std::shared_ptr<DeviceCore> core, const D3DPRESENT_PARAMETERS& parameters, UINT pixelScale);
    void initialiseGl();
    void fillCaps();
    void releaseGl();

    // Drawing (gl_device_draw.cpp); the context is held.
    struct VertexSource {
        GLuint buffer = 0;
        std::size_t offset = 0; // byte offset of vertex 0
        UINT stride = 0;
    };
    void makeTargets();
    void applyTarget();
    void applyStates(DWORD primitiveType, const VertexLayout& layout);
    void applyScissor();
    // Device pixels across one pixel of the current target.
    UINT targetScale() const { return renderTarget_->texture()->pixelScale(); }
    TargetPlacement placement(DWORD primitiveType) const;
    void applyProgram(DWORD primitiveType, const VertexLayout& layout);
    void bindVertices(const VertexLayout& layout, const VertexSource& source);
    // Gives every vertex of the next draws the same value of an attribute
    // their layout lacks: element 0 of an array read once per instance, as
    // glVertexAttrib would, but without Mesa setting up its 512 KB buffer
    // for immediate-mode vertices. `offset` picks the value in constants_.
    void bindConstantAttribute(GLuint location, std::size_t offset);
    static constexpr std::array<float, 8> kAttributeConstants{1, 1, 1, 1, 0, 0, 0, 1};
    static constexpr std::size_t kWhiteOffset = 0;                      // no colour means white
    static constexpr std::size_t kNoTexCoordOffset = 4 * sizeof(float); // (0, 0, 0, 1)
    bool streamHolds(UINT firstVertex, UINT vertexCount) const;
    std::optional<RepeatedDrawKey> repeatedDrawKey(DWORD primitiveType, UINT primitiveCount,
                                                   const std::uint8_t* vertices, UINT stride) const;

    std::shared_ptr<DeviceCore> core_;
    D3DPRESENT_PARAMETERS parameters_{};
    UINT pixelScale_ = 1;
    D3DCAPS9 caps_{};
    RenderStates states_;
    D3DMATRIX world_{}, view_{}, projection_{};
    D3DVIEWPORT9 viewport_{};
    RECT scissor_{};
    DWORD fvf_ = 0;
    Ref<Texture> texture_; // stage 0
    Ref<VertexBuffer> stream_;
    UINT streamOffset_ = 0, streamStride_ = 0;
    Ref<IndexBuffer> indices_;
    Ref<Texture> backBuffer_;
    WindowAlpha windowAlpha_;
    Ref<Surface> renderTarget_;
    bool targetChanged_ = true;

    FixedFunctionPrograms programs_;
    PassProgram* passProgram_ = nullptr;
    GLuint vertexArray_ = 0;
    GLuint sampler_ = 0;
    GLuint userBuffer_ = 0; // vertices given to DrawPrimitiveUP
    GLuint constants_ = 0;  // the values of attributes vertices lack (bindConstantAttribute)
    RepeatedDrawCache repeatedDraws_;
};

} // namespace gfx
