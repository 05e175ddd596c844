#include "effects/spectrum_strip_effect.h"

#include "audio/audio_player.h"
#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "effects/pack_pictures.h"

#include <cmath>
#include <cstring>

namespace {

constexpr UINT PointBytes = SpectrumStripEffect::HalfHeight * sizeof(ScreenVertex);
constexpr BYTE ShowAlpha = 224;

// Each point list is one half of the column: 32 rows, one per bin pair.
static_assert(2 * SpectrumStripEffect::HalfHeight == AudioPlayer::SpectrumSize);
static_assert(StripColumn::HalfRows == SpectrumStripEffect::HalfHeight);

// Painted frames after which the columns that points never reach (501 to
// 511) repeat from lap to lap, with the pack's fade band (the strip's render
// test shows it on the device); only then may a backlog leave columns out.
constexpr std::uint64_t SettledFrames = 2 * StripBacklog::Lap;

gfx::Ref<IDirect3DVertexBuffer9> createPointBuffer()
{
    gfx::Ref<IDirect3DVertexBuffer9> buffer;
    if (FAILED(gDevice->CreateVertexBuffer(PointBytes, 0, ScreenVertexFVF, D3DPOOL_DEFAULT, buffer.put(),
                                           nullptr)))
        buffer.reset();
    return buffer;
}

int uploadPoints(const gfx::Ref<IDirect3DVertexBuffer9>& buffer, const ScreenVertex* vertices)
{
    void* target = nullptr;
    if (!buffer || FAILED(buffer->Lock(0, 0, &target, 0)))
        return E_FAIL;
    std::memcpy(target, vertices, PointBytes);
    buffer->Unlock();
    return S_OK;
}

} // namespace

SpectrumStripEffect::SpectrumStripEffect(AudioPlayer* player) : audio(player) {}

SpectrumStripEffect::~SpectrumStripEffect() = default;

float SpectrumStripEffect::paletteCoordinate(float level)
{
    const float db = std::log10(level) * 10.0f * 10.0f;
    const auto u = static_cast<float>((512.0 - (-1.0 * db)) / 512.0);
    // Silence gives minus infinity; a level that is not a number counts as
    // silence too rather than sampling at an undefined place.
    return u >= 0.0f ? u : 0.0f;
}

int SpectrumStripEffect::create()
{
    if (FAILED(createPoints())) {
        DebugConsole::instance().error("SpectrumStripEffect: the point lists cannot be made; no strip");
        return E_FAIL;
    }
    palette = loadPackTexture(u"data/paleta.png", "SpectrumStripEffect");
    if (FAILED(gDevice->CreateTexture(Width, Height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                      D3DPOOL_DEFAULT, strip.put(), nullptr))) {
        strip.reset();
        DebugConsole::instance().error("SpectrumStripEffect: the strip target cannot be made; no strip");
    }
    clearStrip();
    stripQuad.createQuad(0, Top, Width, Height);
    stripQuad.applyAlpha(ShowAlpha);
    // Its corners are replaced before it is first drawn.
    loadPackQuad(fadeQuad, u"data/blend.dds", "SpectrumStripEffect", 0, Top, FadeBandWidth, Height);
    return S_OK;
}

// Both lists start in the cursor's column, one point per row, all at the
// palette's quiet end.
int SpectrumStripEffect::createPoints()
{
    pointsTop = createPointBuffer();
    pointsBottom = createPointBuffer();
    if (!pointsTop || !pointsBottom)
        return E_FAIL;
    verticesTop = std::make_unique<ScreenVertex[]>(HalfHeight);
    verticesBottom = std::make_unique<ScreenVertex[]>(HalfHeight);
    for (int k = 0; k < HalfHeight; ++k) {
        verticesTop[k] = ScreenVertex{cursor, static_cast<float>(k), 1.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f};
        verticesBottom[k] =
            ScreenVertex{cursor, static_cast<float>(HalfHeight + k), 1.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f};
    }
    if (FAILED(uploadPoints(pointsTop, verticesTop.get())) ||
        FAILED(uploadPoints(pointsBottom, verticesBottom.get())))
        return E_FAIL;
    return S_OK;
}

// Transparent black, once: from then on the strip only accumulates.
void SpectrumStripEffect::clearStrip()
{
    gfx::Ref<IDirect3DSurface9> stripSurface;
    if (!strip || FAILED(strip->GetSurfaceLevel(0, stripSurface.put())))
        return;
    gfx::Ref<IDirect3DSurface9> savedTarget;
    gDevice->GetRenderTarget(0, savedTarget.put());
    gDevice->SetRenderTarget(0, stripSurface.get());
    gDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 1);
    if (savedTarget)
        gDevice->SetRenderTarget(0, savedTarget.get());
}

int SpectrumStripEffect::destroy()
{
    pointsTop.reset();
    pointsBottom.reset();
    strip.reset();
    palette.reset();
    stripQuad.release();
    fadeQuad.release();
    verticesTop.reset();
    verticesBottom.reset();
    return S_OK;
}

int SpectrumStripEffect::update(double)
{
    advanceCursor();
    const StripColumn column = measureColumn();
    if (framesHidden && strip && verticesTop && verticesBottom) {
        // Until the strip has settled no column may be left out: a full
        // backlog is painted, hidden or not.
        if (backlog.size() == StripBacklog::Capacity && paintedFrames < SettledFrames)
            paintRecorded();
        backlog.record(column);
        return S_OK;
    }
    paintRecorded();
    paintColumn(column);
    ++paintedFrames;
    return S_OK;
}

void SpectrumStripEffect::paintColumn(const StripColumn& column)
{
    gfx::Ref<IDirect3DSurface9> savedTarget;
    if (!bindStrip(savedTarget))
        return;
    paintInto(column);
    unbindStrip(savedTarget);
}

// Columns 19, 20, ..., 499, then 18 again: a lap of 482 frames.
void SpectrumStripEffect::advanceCursor()
{
    cursor = cursor + 1.0f;
    if (cursor > lastColumn)
        cursor = firstColumn;
}

// Bin pair i of the left channel goes to row 31 - i, of the right channel
// to row 32 + i: low frequencies meet at the centre line.
StripColumn SpectrumStripEffect::measureColumn() const
{
    float* left = nullptr;
    float* right = nullptr;
    audio->getSpectrum(&left, &right);
    StripColumn column;
    column.cursor = cursor;
    for (int i = 0; i < HalfHeight; ++i) {
        const auto leftLevel = static_cast<float>((left[2 * i] + left[2 * i + 1]) / 2.0);
        const auto rightLevel = static_cast<float>((right[2 * i] + right[2 * i + 1]) / 2.0);
        column.top[HalfHeight - 1 - i] = paletteCoordinate(leftLevel);
        column.bottom[i] = paletteCoordinate(rightLevel);
    }
    return column;
}

void SpectrumStripEffect::fillPoints(const StripColumn& column)
{
    for (int k = 0; k < HalfHeight; ++k) {
        verticesTop[k].x = column.cursor;
        verticesTop[k].u = column.top[k];
        verticesBottom[k].x = column.cursor;
        verticesBottom[k].u = column.bottom[k];
    }
}

// Makes the strip the render target, not cleared (the old trace stays), and
// gives the target to set back; false, changing nothing, without the strip.
// The strip is drawn into outside the frame's scene.
bool SpectrumStripEffect::bindStrip(gfx::Ref<IDirect3DSurface9>& savedTarget)
{
    gfx::Ref<IDirect3DSurface9> stripSurface;
    if (!strip || FAILED(strip->GetSurfaceLevel(0, stripSurface.put())))
        return false;
    gDevice->GetRenderTarget(0, savedTarget.put());
    gDevice->SetRenderTarget(0, stripSurface.get()); // the device holds it while it is the target
    return true;
}

void SpectrumStripEffect::unbindStrip(const gfx::Ref<IDirect3DSurface9>& savedTarget)
{
    if (savedTarget)
        gDevice->SetRenderTarget(0, savedTarget.get());
}

// The column's points and its fade band into the strip, which is the target.
void SpectrumStripEffect::paintInto(const StripColumn& column)
{
    if (verticesTop && verticesBottom) {
        fillPoints(column);
        if (SUCCEEDED(uploadPoints(pointsTop, verticesTop.get())))
            uploadPoints(pointsBottom, verticesBottom.get());
    }
    paintPoints();
    useBandStates();
    paintFadeBand(column.cursor);
}

// The fade band: the picture's colour and alpha, blended with its alpha.
void SpectrumStripEffect::useBandStates()
{
    gDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    gDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}

// One-pixel points, unblended: each writes the palette's colour and alpha
// at (u, 0) into the strip as they are. Without the palette nothing is
// painted, since the points would take whatever picture is bound.
void SpectrumStripEffect::paintPoints()
{
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (!palette || !pointsTop || !pointsBottom)
        return;
    usePointStates();
    gDevice->SetStreamSource(0, pointsTop.get(), 0, sizeof(ScreenVertex));
    gDevice->SetFVF(ScreenVertexFVF);
    gDevice->DrawPrimitive(D3DPT_POINTLIST, 0, HalfHeight);
    gDevice->SetStreamSource(0, pointsBottom.get(), 0, sizeof(ScreenVertex));
    gDevice->DrawPrimitive(D3DPT_POINTLIST, 0, HalfHeight);
}

// The palette's colour and alpha.
void SpectrumStripEffect::usePointStates()
{
    gDevice->SetTexture(0, palette.get());
    gDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    gDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

// The fade picture from the column after the cursor to 128 columns ahead,
// blended with its own alpha.
void SpectrumStripEffect::paintFadeBand(float column)
{
    if (!fadeQuad.hasTexture())
        return;
    BandSpan spans[2];
    const int count = bandSpans(column, spans);
    for (int i = 0; i < count; ++i) {
        fadeQuad.moveCorners(spans[i].left, 0, spans[i].right, Height);
        fadeQuad.render();
    }
}

// The part of the band that runs past the last column goes on from the
// first one, with its right edge at firstColumn + k.
int SpectrumStripEffect::bandSpans(float column, BandSpan* spans) const
{
    spans[0] = BandSpan{column + 1.0f, column + 1.0f + FadeBandWidth};
    if (!bandWraps(column))
        return 1;
    const int k = static_cast<int>(column - lastColumn + (FadeBandWidth + 1));
    spans[1] = BandSpan{firstColumn - (FadeBandWidth + 1) + k, firstColumn + k};
    return 2;
}

bool SpectrumStripEffect::bandWraps(float column) const { return lastColumn - (FadeBandWidth + 1) < column; }

// The whole strip on rows 110 to 173, one texel per pixel, in its own
// colours at opacity 224/255 whatever its alpha.
int SpectrumStripEffect::render()
{
    if (!strip)
        return S_OK;
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    gDevice->SetTexture(0, strip.get());
    gDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    gDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    stripQuad.draw();
    return S_OK;
}
