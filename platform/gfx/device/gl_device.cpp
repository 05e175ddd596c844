// Device creation and release, capabilities, states and resource creation.

#include "platform/gfx/device/gl_device.h"

#include "platform/win/window_handle.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace gfx {

namespace {

// Set to 1 to make the device report no shaders, so that the fixed-function
// sphere can be seen on a machine that has them.
constexpr const char* kNoShadersVariable = "LUMNIKA_GFX_NO_SHADERS";

D3DMATRIX identityMatrix()
{
    // The braces zero all sixteen elements, so only the diagonal has to be written.
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A windowed back buffer asked for at a whole fraction of its window's size
// (the same in both directions) is drawn at the window's pixels: every
// coordinate the player gives stays in the back buffer's pixels, and the
// device draws each of them as scale x scale pixels of the window.
UINT pixelScaleOf(const D3DPRESENT_PARAMETERS& parameters, int windowWidth, int windowHeight)
{
    const UINT width = parameters.BackBufferWidth, height = parameters.BackBufferHeight;
    // A zero size asks for the window's own size, which create fills in afterwards, so a scale of
    // 1 is right for it. The test must also come before the remainders below, which would divide
    // by zero.
    if (!parameters.Windowed || width == 0 || height == 0 || windowWidth <= 0 || windowHeight <= 0)
        return 1;
    const auto w = static_cast<UINT>(windowWidth), h = static_cast<UINT>(windowHeight);
    // A window of 1600 x 1200 with a back buffer of 800 x 600 leaves no remainders and gives 2
    // both ways, so the scale is 2. A window of 1600 x 900 leaves 300 rows over, and one of 1600 x
    // 600 gives 2 across but 1 down; both fall back to 1.
    if (w % width != 0 || h % height != 0 || w / width != h / height || w / width == 0)
        return 1;
    return w / width;
}

// SetTransform and GetTransform take whatever is neither world nor view as the projection, so they
// must turn other states away with this first, or a texture matrix, say, would overwrite
// projection_.
bool isKnownTransform(D3DTRANSFORMSTATETYPE state)
{
    return state == D3DTS_WORLD || state == D3DTS_VIEW || state == D3DTS_PROJECTION;
}

} // namespace

// Builds a device in a fixed order: context, completed parameters, object, GL objects. Returns
// null, with the parameters untouched, when an argument is missing or no context can be made.
GlDevice* GlDevice::create(HWND window, D3DPRESENT_PARAMETERS* parameters)
{
    if (window == nullptr || window->sdl == nullptr || parameters == nullptr)
        return nullptr;
    auto core = std::make_shared<DeviceCore>();
    // Held to the end, as every GlContext method expects it. The constructor and initialiseGl
    // therefore run under the lock, and since the mutex does not recurse, nothing they call may
    // lock it again.
    Lock lock(core->mutex);
    // Success leaves the context current on this thread, so the GL calls further down need no
    // acquire.
    if (!core->context.create(window->sdl))
        return nullptr;

    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    const UINT pixelScale = pixelScaleOf(*parameters, width, height);
    // The defaults are written into the caller's structure, which thus reports the values in use,
    // and the constructor then copies the completed structure.
    if (parameters->BackBufferWidth == 0)
        parameters->BackBufferWidth = static_cast<UINT>(width);
    if (parameters->BackBufferHeight == 0)
        parameters->BackBufferHeight = static_cast<UINT>(height);
    if (parameters->BackBufferFormat == D3DFMT_UNKNOWN)
        parameters->BackBufferFormat = D3DFMT_A8R8G8B8;
    if (parameters->BackBufferCount == 0)
        parameters->BackBufferCount = 1;
    if (parameters->hDeviceWindow == nullptr)
        parameters->hDeviceWindow = window;

    auto* device = new GlDevice(core, *parameters, pixelScale);
    device->initialiseGl();
    // This thread made the context and is in no scene, so release really gives it up here;
    // otherwise a render thread's first call would wait for it.
    core->context.release();
    return device;
}

// Sets up everything that can be known without asking GL. The viewport and scissor stay in the
// player's pixels: a back buffer of 800 x 600 at scale 2 gets a viewport of 800 x 600, though its
// GL storage is 1600 x 1200.
GlDevice::GlDevice(std::shared_ptr<DeviceCore> core, const D3DPRESENT_PARAMETERS& parameters, UINT pixelScale)
    : core_(std::move(core)), parameters_(parameters), pixelScale_(pixelScale)
{
    core_->setDevice(this);
    world_ = view_ = projection_ = identityMatrix();
    // The target is A8R8G8B8 whatever BackBufferFormat says; the parameters keep the format that
    // was asked for.
    backBuffer_ = Ref<Texture>::adopt(new Texture(core_, parameters_.BackBufferWidth,
                                                  parameters_.BackBufferHeight, 1, D3DUSAGE_RENDERTARGET,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, pixelScale_));
    renderTarget_ = Ref<Surface>::adopt(new Surface(backBuffer_.get(), 0));
    viewport_ = D3DVIEWPORT9{0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = RECT{0, 0, static_cast<LONG>(parameters_.BackBufferWidth),
                    static_cast<LONG>(parameters_.BackBufferHeight)};
    fillCaps();
}

// Needs the context current and the back buffer already constructed, because its storage size is
// read below.
void GlDevice::initialiseGl()
{
    glGenVertexArrays(1, &vertexArray_);
    // A core profile refuses to draw with no vertex array bound. The binding belongs to the
    // context, so it survives the context's moves between threads.
    glBindVertexArray(vertexArray_);
    glGenSamplers(1, &sampler_);
    glGenBuffers(1, &userBuffer_);
    glGenBuffers(1, &constants_);
    glBindBuffer(GL_ARRAY_BUFFER, constants_);
    // sizeof gives the full byte count only while kAttributeConstants holds its elements inside
    // itself; for a std::vector it would measure the vector object instead.
    glBufferData(GL_ARRAY_BUFFER, sizeof kAttributeConstants, kAttributeConstants.data(), GL_STATIC_DRAW);
    // Without this GL ignores the point size a vertex shader writes and uses the fixed
    // glPointSize.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Our targets keep the top row at GL's y = 0, so the top of a sprite is
    // GL's lower edge.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glFrontFace(GL_CCW);
    // Only the immediate interval turns off waiting for the display's refresh; every other value,
    // longer intervals included, becomes one refresh per swap.
    const int interval = parameters_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1;
    SDL_GL_SetSwapInterval(interval);
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // These two limits come from the driver, so fillCaps, which asks GL nothing, leaves them out.
    // CreateTexture checks sizes against them.
    caps_.MaxTextureWidth = caps_.MaxTextureHeight = static_cast<DWORD>(maxTextureSize);
    // Targets made before the back buffer is first drawn (the player's
    // effects clear theirs at start-up) would otherwise get a smaller depth
    // texture, and the back buffer a second one.
    core_->untestedDepth(static_cast<GLsizei>(backBuffer_->storageWidth()),
                         static_cast<GLsizei>(backBuffer_->storageHeight()));
    // Lines are as wide, in device pixels, as one of the player's pixels.
    glLineWidth(static_cast<GLfloat>(pixelScale_));
}

// The single stream reported here agrees with SetStreamSource, which refuses any stream but 0.
// Raising a limit means extending the methods behind it too.
void GlDevice::fillCaps()
{
    caps_.DeviceType = D3DDEVTYPE_HAL;
    caps_.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps_.MaxTextureBlendStages = 1;
    caps_.MaxSimultaneousTextures = 1;
    caps_.MaxPointSize = 64.0f;
    caps_.MaxPrimitiveCount = 0xFFFFF;
    caps_.MaxVertexIndex = 0xFFFFFF;
    caps_.MaxStreams = 1;
    caps_.MaxStreamStride = 255;
    caps_.NumSimultaneousRTs = 1;
    const char* noShaders = std::getenv(kNoShadersVariable);
    // Only the exact text "1" turns shaders off; an unset variable, an empty one or "0" leaves
    // them on. The null test must come first, since strcmp cannot take null. The variable is read
    // once per device, so a later change has no effect on this one.
    const bool shaders = noShaders == nullptr || std::strcmp(noShaders, "1") != 0;
    caps_.VertexShaderVersion = shaders ? D3DVS_VERSION(2, 0) : 0;
    caps_.PixelShaderVersion = shaders ? D3DPS_VERSION(2, 0) : 0;
}

// The device's references go before the lock is taken, so a resource whose last reference this was
// is destroyed outside the lock, and before releaseGl calls deleteRetired.
GlDevice::~GlDevice()
{
    texture_.reset();
    stream_.reset();
    indices_.reset();
    renderTarget_.reset();
    backBuffer_.reset();
    // Being a local, the lock lets go of the mutex before the member core_ is dropped, which may
    // destroy that mutex.
    Lock lock(core_->mutex);
    if (core_->context.valid()) {
        // May wait, with the mutex released meanwhile, until another thread gives the context
        // back. The acquire inside destroy then returns at once, as this thread already owns it.
        core_->context.acquire(lock);
        releaseGl();
    }
    // Textures and buffers share the core and can outlive the device if the player still holds
    // them, so the core must stop pointing at it.
    core_->setDevice(nullptr);
    core_->context.destroy(lock);
}

// Expects the lock held and the context current, and must run before the context is destroyed.
void GlDevice::releaseGl()
{
    core_->deleteRetired();
    programs_.destroy();
    windowAlpha_.release();
    glDeleteBuffers(1, &userBuffer_);
    glDeleteBuffers(1, &constants_);
    glDeleteSamplers(1, &sampler_);
    glDeleteVertexArrays(1, &vertexArray_);
    // The delete calls take an address, hence the local copies. GL ignores a name of 0.
    const GLuint repeatedTexture = repeatedDraws_.texture(),
                 repeatedFramebuffer = repeatedDraws_.framebuffer();
    // The framebuffer goes first, because a deleted texture keeps its storage while an unbound
    // framebuffer still has it attached.
    glDeleteFramebuffers(1, &repeatedFramebuffer);
    glDeleteTextures(1, &repeatedTexture);
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* pCaps)
{
    // No lock is needed for this copy: fillCaps and initialiseGl write the capabilities before
    // create hands the device out.
    if (pCaps == nullptr)
        return D3DERR_INVALIDCALL;
    *pCaps = caps_;
    return D3D_OK;
}

// Like the other state setters, this records the value in states_ under the device lock and does
// not acquire the context, so it need not wait for a thread that is inside a scene.
HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value)
{
    Lock lock(core_->mutex);
    return states_.setRender(State, Value) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue)
{
    Lock lock(core_->mutex);
    return states_.getRender(State, pValue) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value)
{
    Lock lock(core_->mutex);
    return states_.setStage(Stage, Type, Value) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue)
{
    Lock lock(core_->mutex);
    return states_.getStage(Stage, Type, pValue) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value)
{
    Lock lock(core_->mutex);
    return states_.setSampler(Sampler, Type, Value) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue)
{
    Lock lock(core_->mutex);
    return states_.getSampler(Sampler, Type, pValue) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture)
{
    // The cast is unchecked, so the pointer must be null or a texture made by this implementation.
    // The reference is declared before the lock so that it is destroyed after it.
    Ref<Texture> texture(static_cast<Texture*>(pTexture));
    Lock lock(core_->mutex);
    if (Stage >= kStageCount)
        return D3DERR_INVALIDCALL;
    // Other stages below kStageCount are accepted but not remembered, and GetTexture reports null
    // for them.
    if (Stage == 0)
        std::swap(texture_, texture); // the old one is released after the lock
    return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture)
{
    if (ppTexture == nullptr || Stage >= kStageCount)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    *ppTexture = Stage == 0 ? texture_.get() : nullptr;
    // The caller receives a reference of its own and must release it. It is added under the lock,
    // or another thread's SetTexture could drop the last one in between.
    if (*ppTexture != nullptr)
        (*ppTexture)->AddRef();
    return D3D_OK;
}

// The program is not owned: whoever sets it must call dropPassProgram before destroying it, or the
// device keeps a dangling pointer. Null unsets it.
void GlDevice::setPassProgram(PassProgram* program)
{
    Lock lock(core_->mutex);
    passProgram_ = program;
}

void GlDevice::dropPassProgram(PassProgram* program)
{
    Lock lock(core_->mutex);
    // Clears the program only if it is still the current one, so dropping an old program does not
    // unset one set since.
    if (passProgram_ == program)
        passProgram_ = nullptr;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix)
{
    if (pMatrix == nullptr || !isKnownTransform(State))
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    (State == D3DTS_WORLD ? world_ : State == D3DTS_VIEW ? view_ : projection_) = *pMatrix;
    return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix)
{
    if (pMatrix == nullptr || !isKnownTransform(State))
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    *pMatrix = State == D3DTS_WORLD ? world_ : State == D3DTS_VIEW ? view_ : projection_;
    return D3D_OK;
}

HRESULT GlDevice::SetFVF(DWORD FVF)
{
    Lock lock(core_->mutex);
    // Any value is stored unchecked, and success says nothing about whether the format can be
    // drawn.
    fvf_ = FVF;
    return D3D_OK;
}

HRESULT GlDevice::GetFVF(DWORD* pFVF)
{
    if (pFVF == nullptr)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    *pFVF = fvf_;
    return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                  UINT Stride)
{
    if (StreamNumber != 0)
        return D3DERR_INVALIDCALL;
    Ref<VertexBuffer> stream(static_cast<VertexBuffer*>(pStreamData));
    Lock lock(core_->mutex);
    // Buffer, offset and stride change under one lock, so no other locked call sees a new buffer
    // with the old stride. A null buffer unbinds the stream; the old one is released after the
    // lock, as in SetTexture.
    std::swap(stream_, stream);
    streamOffset_ = OffsetInBytes;
    streamStride_ = Stride;
    return D3D_OK;
}

HRESULT GlDevice::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData,
                                  UINT* pOffsetInBytes, UINT* pStride)
{
    // All three outputs are checked before any is written, so a refused call changes nothing for
    // the caller.
    if (StreamNumber != 0 || ppStreamData == nullptr || pOffsetInBytes == nullptr || pStride == nullptr)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    *ppStreamData = stream_.get();
    if (*ppStreamData != nullptr)
        (*ppStreamData)->AddRef();
    *pOffsetInBytes = streamOffset_;
    *pStride = streamStride_;
    return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData)
{
    Ref<IndexBuffer> indices(static_cast<IndexBuffer*>(pIndexData));
    Lock lock(core_->mutex);
    std::swap(indices_, indices);
    return D3D_OK;
}

HRESULT GlDevice::GetIndices(IDirect3DIndexBuffer9** ppIndexData)
{
    if (ppIndexData == nullptr)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    *ppIndexData = indices_.get();
    if (*ppIndexData != nullptr)
        (*ppIndexData)->AddRef();
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle)
{
    // Shared handles are not supported, so a non-null one is refused. On failure the output
    // pointer is left as it was, unlike in CreateTexture, which clears it.
    if (ppVertexBuffer == nullptr || Length == 0 || pSharedHandle != nullptr)
        return D3DERR_INVALIDCALL;
    *ppVertexBuffer = new VertexBuffer(core_, Length, Usage, FVF, Pool);
    return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** ppIndexBuffer, void** pSharedHandle)
{
    if (ppIndexBuffer == nullptr || Length == 0 || pSharedHandle != nullptr ||
        (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *ppIndexBuffer = new IndexBuffer(core_, Length, Usage, Format, Pool);
    return D3D_OK;
}

HRESULT GlDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                D3DPOOL Pool, IDirect3DTexture9** ppTexture, void** pSharedHandle)
{
    if (ppTexture == nullptr)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    // The output is already null here, so a caller that overlooks the error does not go on with a
    // stale pointer.
    if (Width == 0 || Height == 0 || pSharedHandle != nullptr ||
        (Format != D3DFMT_A8R8G8B8 && Format != D3DFMT_X8R8G8B8))
        return D3DERR_INVALIDCALL;
    if (Width > caps_.MaxTextureWidth || Height > caps_.MaxTextureHeight)
        return D3DERR_OUTOFVIDEOMEMORY;
    // Direct3D 9 allows render targets in the default pool only.
    if ((Usage & D3DUSAGE_RENDERTARGET) != 0 && Pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    *ppTexture = new Texture(core_, Width, Height, Levels, Usage, Format, Pool, pixelScale_);
    return D3D_OK;
}

HRESULT GlDevice::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DSurface9** ppSurface, void** pSharedHandle)
{
    if (ppSurface == nullptr)
        return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    // Only system memory is offered: the pixels live in the surface's own vector, which is why no
    // GL size limit is checked here.
    if (Width == 0 || Height == 0 || pSharedHandle != nullptr || Pool != D3DPOOL_SYSTEMMEM ||
        (Format != D3DFMT_A8R8G8B8 && Format != D3DFMT_X8R8G8B8))
        return D3DERR_INVALIDCALL;
    *ppSurface = new Surface(core_, Width, Height, Format);
    return D3D_OK;
}

} // namespace gfx
