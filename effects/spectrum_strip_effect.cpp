#include "effects/spectrum_strip_effect.h"

#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "effects/pack_pictures.h"

#include <cmath>
#include <cstring>

namespace {

constexpr BYTE ShowAlpha = 224;

// Each half of a column is 32 rows, one per bin pair.
static_assert(2 * SpectrumStripEffect::HalfHeight == FrameInput::SpectrumSize);
static_assert(StripColumn::HalfRows == SpectrumStripEffect::HalfHeight);
static_assert(StripCanvas::Width == SpectrumStripEffect::Width);
static_assert(StripCanvas::Height == SpectrumStripEffect::Height);

// Painted frames after which the columns that points never reach (501 to
// 511) repeat from lap to lap, with the pack's fade band (the strip's render
// test shows it); only then may a backlog leave columns out.
constexpr std::uint64_t SettledFrames = 2 * StripBacklog::Lap;

// Level 0 of a texture that has not been drawn with yet (its pixels are
// still in memory), or nothing.
CanvasPicture texelsOf(IDirect3DTexture9* texture)
{
    CanvasPicture picture;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc)) ||
        FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return picture;
    picture.width = static_cast<int>(desc.Width);
    picture.height = static_cast<int>(desc.Height);
    picture.texels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&picture.texels[static_cast<std::size_t>(y) * desc.Width],
                    static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    desc.Width * sizeof(D3DCOLOR));
    texture->UnlockRect(0);
    return picture;
}

} // namespace

SpectrumStripEffect::SpectrumStripEffect() = default;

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
    const PackEntry band(u"data/blend.dds");
    const PackEntry paletteEntry(u"data/paleta.png");
    const gfx::Ref<IDirect3DTexture9> palette = loadPackTexture(paletteEntry, "SpectrumStripEffect");
    if (FAILED(gDevice->CreateTexture(Width, Height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                      D3DPOOL_DEFAULT, strip.put(), nullptr)) ||
        FAILED(gDevice->CreateOffscreenPlainSurface(Width, Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    uploads.put(), nullptr))) {
        strip.reset();
        uploads.reset();
        DebugConsole::instance().error("SpectrumStripEffect: the strip texture cannot be made; no strip");
    }
    stripQuad.createQuad(0, Top, Width, Height);
    stripQuad.applyAlpha(ShowAlpha);
    // Its corners follow the band as it is painted.
    loadPackQuad(fadeQuad, band, "SpectrumStripEffect", 0, Top, FadeBandWidth, Height);
    readPictures(palette.get());
    // Transparent black, once: from then on the strip only accumulates.
    canvas.markAllChanged();
    uploadChanges();
    return S_OK;
}

// The points sample only the palette and the band only its picture: their
// texels are all the painting needs.
void SpectrumStripEffect::readPictures(IDirect3DTexture9* paletteTexture)
{
    canvas.usePalette(texelsOf(paletteTexture));
    canvas.useBand(texelsOf(fadeQuad.picture()));
}

int SpectrumStripEffect::destroy()
{
    strip.reset();
    uploads.reset();
    stripQuad.release();
    fadeQuad.release();
    return S_OK;
}

int SpectrumStripEffect::update(const FrameInput& frame)
{
    advanceCursor();
    const StripColumn column = measureColumn(frame);
    if (frame.hidden && strip) {
        // Until the strip has settled no column may be left out: a full
        // backlog is painted, hidden or not (into memory only).
        if (backlog.size() == StripBacklog::Capacity && paintedFrames < SettledFrames)
            paintRecorded();
        backlog.record(column);
        return S_OK;
    }
    paintRecorded();
    paintColumn(column);
    ++paintedFrames;
    uploadChanges();
    return S_OK;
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
StripColumn SpectrumStripEffect::measureColumn(const FrameInput& frame) const
{
    const FrameInput::Spectrum& left = frame.left;
    const FrameInput::Spectrum& right = frame.right;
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

// The column's points, each writing the palette's colour and alpha as they
// are, then the fade band blended over the columns ahead with its alpha.
void SpectrumStripEffect::paintColumn(const StripColumn& column, bool withBand)
{
    float coordinates[Height];
    std::copy(column.top.begin(), column.top.end(), coordinates);
    std::copy(column.bottom.begin(), column.bottom.end(), coordinates + HalfHeight);
    canvas.paintPoints(static_cast<int>(column.cursor), coordinates);
    if (!withBand || !canvas.hasBand())
        return;
    BandSpan spans[2];
    const int count = bandSpans(column.cursor, spans);
    for (int i = 0; i < count; ++i) {
        fadeQuad.setCorners(spans[i].left, 0, spans[i].right, Height);
        canvas.blendBand(spans[i].left, spans[i].right);
    }
}

// The columns painted since the last upload, run by run, into the texture.
void SpectrumStripEffect::uploadChanges()
{
    const auto runs = canvas.takeChangedRuns();
    D3DLOCKED_RECT locked{};
    if (runs.empty() || !strip || FAILED(uploads->LockRect(&locked, nullptr, 0)))
        return;
    for (const auto& run : runs)
        for (int y = 0; y < Height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch +
                            static_cast<std::size_t>(run[0]) * sizeof(D3DCOLOR),
                        canvas.rows() + static_cast<std::size_t>(y) * Width + run[0],
                        static_cast<std::size_t>(run[1] - run[0]) * sizeof(D3DCOLOR));
    uploads->UnlockRect();
    gfx::Ref<IDirect3DSurface9> stripSurface;
    if (FAILED(strip->GetSurfaceLevel(0, stripSurface.put())))
        return;
    for (const auto& run : runs) {
        const RECT rect{run[0], 0, run[1], Height};
        const POINT at{run[0], 0};
        gDevice->UpdateSurface(uploads.get(), &rect, stripSurface.get(), &at);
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
