#include "effects/strip_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

unsigned channel(D3DCOLOR colour, int shift) { return (colour >> shift) & 0xFFu; }

// a x b / 255 in eight-bit fixed point as the software rasteriser's blend
// takes it: the product widened by 1/256 of itself, rounded down after
// adding a half. It differs from the exact nearest value now and then (191
// x 253 gives 189, not 190); all 2^24 cases were checked against the device.
unsigned scaled(unsigned a, unsigned b)
{
    const unsigned product = a * b;
    return (product + (product >> 8) + 128u) >> 8;
}

// The texel a sample at `position` (0 to 1 across the picture) falls in,
// with the sampler's wrap.
int wrappedTexel(float position, int size)
{
    const float wrapped = position - std::floor(position);
    return std::min(static_cast<int>(wrapped * static_cast<float>(size)), size - 1);
}

} // namespace

StripCanvas::StripCanvas() : pixels(static_cast<std::size_t>(Width) * Height, 0u) {}

std::uint8_t StripCanvas::blendChannel(unsigned source, unsigned destination, unsigned alpha)
{
    return static_cast<std::uint8_t>(
        std::min(255u, scaled(source, alpha) + scaled(destination, 255u - alpha)));
}

void StripCanvas::paintPoints(int column, const float* coordinates)
{
    if (!hasPalette() || column < 0 || column >= Width)
        return;
    for (int row = 0; row < Height; ++row)
        pixels[static_cast<std::size_t>(row) * Width + column] =
            paletteTexels.at(wrappedTexel(coordinates[row], paletteTexels.width), 0);
    changed[static_cast<std::size_t>(column)] = true;
}

// Pixel centres lie on whole coordinates: the quad covers the columns from
// ceil(left) up to, not including, right, and the centre of column x lies
// (x - left) / (right - left) of the way across the picture.
void StripCanvas::blendBand(float left, float right)
{
    if (!hasBand() || !(right > left))
        return;
    const int first = std::max(0, static_cast<int>(std::ceil(left)));
    const int end = std::min(Width, static_cast<int>(std::ceil(right)));
    const float span = right - left;
    for (int x = first; x < end; ++x) {
        const int texelX = std::min(
            static_cast<int>((static_cast<float>(x) - left) / span * static_cast<float>(bandTexels.width)),
            bandTexels.width - 1);
        for (int y = 0; y < Height; ++y) {
            const int texelY = y * bandTexels.height / Height;
            const D3DCOLOR source = bandTexels.at(texelX, texelY);
            const unsigned alpha = channel(source, 24);
            D3DCOLOR& target = pixels[static_cast<std::size_t>(y) * Width + x];
            D3DCOLOR blended = 0;
            for (int shift = 0; shift < 32; shift += 8)
                blended |=
                    static_cast<D3DCOLOR>(blendChannel(channel(source, shift), channel(target, shift), alpha))
                    << shift;
            target = blended;
        }
        changed[static_cast<std::size_t>(x)] = true;
    }
}

std::vector<std::array<int, 2>> StripCanvas::takeChangedRuns()
{
    std::vector<std::array<int, 2>> runs;
    for (int x = 0; x < Width;) {
        if (!changed[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        const int first = x;
        while (x < Width && changed[static_cast<std::size_t>(x)])
            changed[static_cast<std::size_t>(x++)] = false;
        runs.push_back({first, x});
    }
    return runs;
}
