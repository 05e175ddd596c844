#include "effects/blur_sphere_visualiser.h"

#include "archive/resource_manager.h"
#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "effects/result_text.h"
#include "platform/gfx/d3dx9.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr const char* Name = "BlurSphereVisualiser";
constexpr const char16_t* EffectPath = u"fx/mb.fx";
constexpr float PointSize = 6.0f;
constexpr float TexelSize = 1.0f / BlurSphereVisualiser::TargetSize;
// The effect file's passes.
constexpr UINT LinePass = 0, FoldPass = 1;

// The camera that centres the sphere in the off-screen target.
D3DXMATRIX viewMatrix()
{
    const D3DXVECTOR3 eye(0.0f, 0.0f, -2.2f), target(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    return view;
}

D3DXMATRIX projectionMatrix()
{
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
    return projection;
}

constexpr RECT WholeTarget{0, 0, BlurSphereVisualiser::TargetSize, BlurSphereVisualiser::TargetSize};

// Makes level 0 of the texture render target 0, clipped to the box, and, if
// asked, clears the box to transparent black.
void targetTexture(IDirect3DTexture9* texture, const RECT& box, bool clear)
{
    gfx::Ref<IDirect3DSurface9> surface;
    if (FAILED(texture->GetSurfaceLevel(0, surface.put())))
        return;
    gDevice->SetRenderTarget(0, surface.get());
    gDevice->SetScissorRect(&box);
    if (clear)
        gDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 1);
}

// Clips the window to the box, where the target is laid over it.
void clipWindowTo(const RECT& box)
{
    const auto left = static_cast<LONG>(BlurSphereVisualiser::ScreenLeft);
    const auto top = static_cast<LONG>(BlurSphereVisualiser::ScreenTop);
    const RECT onWindow{box.left + left, box.top + top, box.right + left, box.bottom + top};
    gDevice->SetScissorRect(&onWindow);
}

// The compiler's complaint on one line.
std::string oneLine(ID3DXBuffer* errors)
{
    if (!errors)
        return "no reason given";
    std::string text(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

BlurSphereVisualiser::BlurSphereVisualiser() : buffers(HistorySize, std::nullopt), accumulationBox(TargetSize)
{}

BlurSphereVisualiser::~BlurSphereVisualiser() = default;

int BlurSphereVisualiser::create()
{
    if (FAILED(buffers.create(Name)))
        return E_FAIL;
    if (!createTargets() || !createEffect()) {
        destroy();
        return E_FAIL;
    }
    if (FAILED(fullQuad.createQuad(0.0f, 0.0f, TargetSize, TargetSize)) ||
        FAILED(screenQuad.createQuad(ScreenLeft, ScreenTop, TargetSize, TargetSize))) {
        DebugConsole::instance().error("%s: quads not created", Name);
        destroy();
        return E_FAIL;
    }
    clearTargets();
    return S_OK;
}

bool BlurSphereVisualiser::createTargets()
{
    for (gfx::Ref<IDirect3DTexture9>* texture : {&rtTexture, &sumTexture, &tempTexture}) {
        const HRESULT result =
            gDevice->CreateTexture(TargetSize, TargetSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                   D3DPOOL_DEFAULT, texture->put(), nullptr);
        if (FAILED(result)) {
            DebugConsole::instance().error("%s: render targets not created: %s", Name,
                                           resultText(result).c_str());
            return false;
        }
    }
    return true;
}

// Without a pack there is no effect file, which is not worth a line; a file
// that does not compile is.
bool BlurSphereVisualiser::createEffect()
{
    const std::unique_ptr<Stream> file(ResourceManager::instance()->open(EffectPath));
    if (!file)
        return false;
    if (file->size() == 0) {
        DebugConsole::instance().error("%s: fx/mb.fx not compiled: the file is empty", Name);
        return false;
    }
    gfx::Ref<ID3DXBuffer> errors;
    const HRESULT result = D3DXCreateEffect(gDevice, file->data(), file->size(), nullptr, nullptr,
                                            D3DXFX_NOT_CLONEABLE, nullptr, effect.put(), errors.put());
    if (FAILED(result)) {
        effect.reset();
        DebugConsole::instance().error("%s: fx/mb.fx not compiled: %s", Name, oneLine(errors.get()).c_str());
    }
    return static_cast<bool>(effect);
}

// The targets start transparent black, the accumulation above all.
void BlurSphereVisualiser::clearTargets()
{
    gfx::Ref<IDirect3DSurface9> savedTarget;
    if (FAILED(gDevice->GetRenderTarget(0, savedTarget.put())))
        return;
    for (IDirect3DTexture9* texture : {rtTexture.get(), tempTexture.get(), sumTexture.get()})
        targetTexture(texture, WholeTarget, true);
    gDevice->SetRenderTarget(0, savedTarget.get());
    accumulationBox.reset();
}

int BlurSphereVisualiser::destroy()
{
    buffers.destroy();
    effect.reset();
    rtTexture.reset();
    tempTexture.reset();
    sumTexture.reset();
    fullQuad.release();
    screenQuad.release();
    return S_OK;
}

int BlurSphereVisualiser::update(const FrameInput& frame)
{
    buffers.update(frame);
    return S_OK;
}

// Each copy's matrix from its own positions to clip space, untransposed.
BlurSphereVisualiser::CopyMatrices BlurSphereVisualiser::copiesToClip(const D3DXMATRIX& view,
                                                                      const D3DXMATRIX& projection) const
{
    const SphereHistory& history = buffers.trail();
    CopyMatrices matrices{};
    for (int i = 0; i < history.count(); ++i) {
        D3DXMATRIX& m = matrices[i];
        m = SphereHistory::rotation(history.time(i));
        D3DXMatrixMultiply(&m, &m, &view);
        D3DXMatrixMultiply(&m, &m, &projection);
    }
    return matrices;
}

// Where this frame's copies lie, with the frames the accumulation
// remembers; and where the newest copy's points lie.
BlurSphereVisualiser::PassBoxes BlurSphereVisualiser::passBoxes(const CopyMatrices& toClip)
{
    if (wholeTargetPasses)
        return {WholeTarget, WholeTarget};
    const SphereHistory& history = buffers.trail();
    RECT drawn{}, newest{};
    for (int i = 0; i < history.count(); ++i) {
        newest = accumulationBox.ofCopy(history.copy(i), toClip[i]);
        drawn = AccumulationBox::unite(drawn, newest);
    }
    return {accumulationBox.addFrame(drawn), newest};
}

// Lines of every copy into "RT_Tex", folded into the accumulation; the
// newest copy's points into "RT_Tex" again; then the accumulation and the
// points over the window. Every pass is clipped to the box where the
// accumulation can hold anything, or where the points are. The window is
// drawn into once, after both targets, so the device switches targets as
// seldom as it can.
int BlurSphereVisualiser::render()
{
    if (!effect || buffers.trail().count() == 0)
        return S_OK;
    const D3DXMATRIX view = viewMatrix();
    const D3DXMATRIX projection = projectionMatrix();
    const CopyMatrices toClip = copiesToClip(view, projection);
    const PassBoxes boxes = passBoxes(toClip);
    gDevice->SetTexture(0, nullptr);
    gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    gDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    gfx::Ref<IDirect3DSurface9> savedTarget;
    if (FAILED(gDevice->GetRenderTarget(0, savedTarget.put())))
        return S_OK;
    gDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    drawTrail(toClip, boxes.trail);

    // The points are blended like the overlays; the accumulation and the
    // points go over the window with their own alpha, taken with their
    // colour from the texture.
    useTextureColour();
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const bool points = buffers.pointTexture() != nullptr;
    if (points)
        drawPoints(view, projection, boxes.points);
    gDevice->SetRenderTarget(0, savedTarget.get());

    gDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    clipWindowTo(boxes.trail);
    gDevice->SetTexture(0, sumTexture.get());
    screenQuad.draw();
    if (points) {
        clipWindowTo(boxes.points);
        gDevice->SetTexture(0, rtTexture.get());
        screenQuad.draw();
    }
    return S_OK;
}

// Pass 0 for every copy, oldest first, into the cleared "RT_Tex"; after the
// newest, pass 1 folds it into the accumulation.
void BlurSphereVisualiser::drawTrail(const CopyMatrices& toClip, const RECT& box)
{
    effect->SetTexture("RT_Tex", rtTexture.get());
    effect->SetTexture("Sum_Tex", sumTexture.get());

    UINT passes = 0;
    effect->Begin(&passes, 0);
    const SphereHistory& history = buffers.trail();
    const int n = history.count();
    for (int i = 0; i < n; ++i) {
        buffers.upload(history.copy(i));
        const float level = static_cast<float>(SphereHistory::blendLevel(i, n));
        D3DXMATRIX m = toClip[i];
        D3DXMatrixTranspose(&m, &m);
        effect->SetMatrix("matWorldViewProjection", &m);
        const float colour[4] = {170.0f / 255.0f, 155.0f / 255.0f, 112.0f / 255.0f, level / 255.0f};
        effect->SetValue("color", colour, sizeof colour);
        effect->SetFloat("fInverseViewportWidth", TexelSize);
        effect->SetFloat("fInverseViewportHeight", TexelSize);
        buffers.bind();

        effect->BeginPass(LinePass);
        if (i == 0)
            targetTexture(rtTexture.get(), box, true);
        buffers.drawLines();
        effect->EndPass();
    }
    foldIntoAccumulation(box);
    effect->End();
}

// "RT_Tex" and "Sum_Tex" make the new accumulation in the other texture,
// which becomes "Sum_Tex" for the window and the next frame: the two take
// turns instead of the new one being copied back.
void BlurSphereVisualiser::foldIntoAccumulation(const RECT& box)
{
    effect->BeginPass(FoldPass);
    targetTexture(tempTexture.get(), box, false);
    fullQuad.draw();
    effect->EndPass();
    std::swap(sumTexture, tempTexture);
}

// The newest copy, still in the vertex buffer, as point sprites drawn by the
// fixed-function pipeline into the cleared "RT_Tex", to go over the window
// unblurred.
void BlurSphereVisualiser::drawPoints(const D3DXMATRIX& view, const D3DXMATRIX& projection, const RECT& box)
{
    const SphereHistory& history = buffers.trail();
    const D3DXMATRIX world = SphereHistory::rotation(history.time(history.count() - 1));
    gDevice->SetTransform(D3DTS_WORLD, &world);
    gDevice->SetTransform(D3DTS_VIEW, &view);
    gDevice->SetTransform(D3DTS_PROJECTION, &projection);
    gDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(PointSize));
    targetTexture(rtTexture.get(), box, true);
    gDevice->SetTexture(0, buffers.pointTexture());
    buffers.bind();
    buffers.drawPoints();
}
