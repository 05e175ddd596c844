#pragma once
// The spectrum strip's pixels, painted on the processor. What a frame adds
// is small and known here (64 palette texels in the cursor's column, and
// the fade band blended over the next 128 columns), so the strip is kept in
// memory and only the columns a frame changed go up to the strip's texture,
// instead of the strip being a target drawn into every frame.
//
// The arithmetic is the device's own for these draws, texel for texel: a
// one-pixel point writes the palette texel its coordinate falls in, as it
// is; the band's quad covers the pixel centres inside it, each sampling the
// nearest texel at its centre, and blends it over the strip with its alpha,
// rounding as the device's eight-bit blending does. The strip's render test
// paints the same frames on the device and here and compares every pixel.

#include "platform/gfx/d3d9.h"

#include <array>
#include <cstdint>
#include <vector>

// A picture's texels, row 0 at the top.
struct CanvasPicture {
    int width = 0, height = 0;
    std::vector<D3DCOLOR> texels;
    bool empty() const { return texels.empty(); }
    D3DCOLOR at(int x, int y) const { return texels[static_cast<std::size_t>(y) * width + x]; }
};

class StripCanvas {
public:
    static constexpr int Width = 512;
    static constexpr int Height = 64;

    StripCanvas();

    // The palette's top row is what points sample; the band is sampled whole.
    void usePalette(CanvasPicture palette) { paletteTexels = std::move(palette); }
    void useBand(CanvasPicture band) { bandTexels = std::move(band); }
    bool hasPalette() const { return !paletteTexels.empty(); }
    bool hasBand() const { return !bandTexels.empty(); }

    // One point per row in `column`, each writing the palette texel of its
    // coordinate (0 quiet, 1 loud; the sampler's wrap folds larger ones back).
    void paintPoints(int column, const float* coordinates);
    // The band picture stretched over columns [left, right) and every row,
    // blended over the strip with its alpha.
    void blendBand(float left, float right);

    D3DCOLOR at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * Width + x]; }
    const D3DCOLOR* rows() const { return pixels.data(); }

    // The runs of columns changed since the last call, left to right, each
    // as [first, end); forgets them.
    std::vector<std::array<int, 2>> takeChangedRuns();
    void markAllChanged() { changed.fill(true); }

    // The device's eight-bit blend of a source channel over a destination
    // channel with the source's alpha: source x alpha and destination x
    // (255 - alpha), each scaled by 1/255 in the rasteriser's fixed point,
    // added, at most 255.
    static std::uint8_t blendChannel(unsigned source, unsigned destination, unsigned alpha);

private:
    std::vector<D3DCOLOR> pixels; // transparent black at first, row 0 at the top
    std::array<bool, Width> changed{};
    CanvasPicture paletteTexels;
    CanvasPicture bandTexels;
};
