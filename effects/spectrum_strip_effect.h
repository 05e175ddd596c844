#pragma once
// A scrolling spectrogram 64 pixels high across the window (rows 110 to 173).
// Every frame the cursor moves one column to the right and each of the 64
// rows of that column gets the palette colour of one pair of spectrum bins:
// the left channel above the centre line, the right channel below it, low
// frequencies at the centre. A fade band just ahead of the cursor wears the
// old trace away before the cursor comes round again.
//
// The band lives in a texture that keeps its content from frame to frame,
// shown whole at opacity 224. What a frame adds to it (the new column and
// the fade band over the columns ahead) is painted on the processor
// (StripCanvas) during update, before the frame's scene, and only the
// columns that changed go up to the texture: the strip costs the frame no
// drawing pass of its own.
//
// While the frames are not shown (FrameInput::hidden), update only records each
// column; the first update of a shown frame paints what was recorded, so the
// strip then holds exactly the pixels it would hold had it been painted all
// along (see StripBacklog).

#include "effects/effect.h"
#include "effects/quad_image.h"
#include "effects/strip_backlog.h"
#include "effects/strip_canvas.h"

#include <cstddef>
#include <cstdint>

class SpectrumStripEffect : public Effect {
public:
    static constexpr int Width = 512;
    static constexpr int Height = 64;
    static constexpr int HalfHeight = Height / 2;
    static constexpr float Top = 110;

    SpectrumStripEffect();
    ~SpectrumStripEffect() override;
    SpectrumStripEffect(const SpectrumStripEffect&) = delete;
    SpectrumStripEffect& operator=(const SpectrumStripEffect&) = delete;

    int create() override;
    int destroy() override;
    // Ignores the time: the cursor moves one column per frame whatever the
    // frame time. A hidden frame's column is recorded, and painted by the
    // first update that is shown.
    int update(const FrameInput& frame) override;
    int render() override;

    // Where on the palette (0 quiet, 1 loud) a bin pair of this average
    // level is looked up: 1 + 100 log10(level) / 512, never below 0. A level
    // of 1.0 or more gives 1.0 or more, which the sampler's wrap folds back
    // to the quiet end (such a peak is clipped audio anyway).
    static float paletteCoordinate(float level);

    // The column painted last, the painted band and the fade band as last
    // placed: for tests.
    float cursorColumn() const { return cursor; }
    IDirect3DTexture9* stripTexture() const { return strip.get(); }
    const QuadImage& fadeBand() const { return fadeQuad; }
    // Columns recorded and not painted yet: for tests.
    int recordedColumns() const { return backlog.size(); }

private:
    void readPictures(IDirect3DTexture9* paletteTexture);
    void advanceCursor();
    StripColumn measureColumn(const FrameInput& frame) const;
    void paintRecorded();
    void paintColumn(const StripColumn& column, bool withBand = true);
    void uploadChanges();
    struct BandSpan {
        float left, right;
    };
    // Where the fade band of a cursor column goes: one span, or two when it
    // runs past the last column.
    int bandSpans(float column, BandSpan* spans) const;
    bool bandWraps(float column) const;
    static constexpr float FadeBandWidth = 128;

    StripCanvas canvas;
    gfx::Ref<IDirect3DTexture9> strip;
    gfx::Ref<IDirect3DSurface9> uploads; // system memory: the changed columns on their way up
    QuadImage stripQuad;
    QuadImage fadeQuad;
    float cursor = 18.0f;
    const float firstColumn = 18.0f;
    const float lastColumn = 499.0f;
    std::uint64_t paintedFrames = 0; // frames whose column is in the strip
    StripBacklog backlog;
};
