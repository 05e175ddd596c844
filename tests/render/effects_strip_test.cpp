// The spectrum strip: where a level is looked up on the palette, what one
// paint leaves in the strip target (read back), the cursor's lap with the
// fade band and its wrap, and how the strip is shown on the window.

#include "effect_pictures.h"
#include "effects/spectrum_strip_effect.h"
#include "effects/timeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr D3DCOLOR Magenta = 0xFFFF00FF, White = 0xFFFFFFFF, Cleared = 0x00000000;

// Palette texel i is 0xFF0080ii: the strip then shows which texel each row took.
constexpr int PaletteWidth = 256;
D3DCOLOR indexColour(int i) { return 0xFF008000u | static_cast<D3DCOLOR>(i); }

// The average level whose palette coordinate falls in the middle of texel n.
float levelOfTexel(int n)
{
    const double u = (n + 0.5) / PaletteWidth;
    return static_cast<float>(std::pow(10.0, 5.12 * (u - 1.0)));
}

class SpectrumStripTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        pictures = &TestPictures::use();
    }

    void TearDown() override
    {
        strip.destroy();
        DeviceTest::TearDown();
    }

    // A palette that names its texels and an opaque fade band that shows
    // exactly where it was drawn.
    void useMarkingPictures()
    {
        pictures->replace(u"data/paleta.png",
                          ddsOf(imageOf(PaletteWidth, 1, [](int x, int) { return indexColour(x); })));
        pictures->replace(u"data/blend.dds", ddsOf(filled(Magenta)));
    }

    // Both bins of a pair get different values with the given average.
    static void setPair(float* spectrum, int pair, float level)
    {
        spectrum[2 * pair] = level * 1.5f;
        spectrum[2 * pair + 1] = level * 0.5f;
    }

    Image readStrip() { return readStripOf(strip); }

    Image readStripOf(const SpectrumStripEffect& effect)
    {
        IDirect3DSurface9* surface = nullptr;
        if (!effect.stripTexture() || FAILED(effect.stripTexture()->GetSurfaceLevel(0, &surface)))
            return Image{};
        Image image = readSurface(surface);
        surface->Release();
        return image;
    }

    TestPictures* pictures = nullptr;
    // What the frames hand the strip: silence until a test sets a level.
    FrameInput input;
    SpectrumStripEffect strip;
};

} // namespace

TEST(SpectrumStripPalette, LevelGivesPaletteCoordinate)
{
    struct Row {
        float level;
        float u;
        int texel; // of a 256-texel palette, with the sampler's wrap
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {0.1f, 0.8046875f, 206},
        {0.01f, 0.609375f, 156},
        {0.001f, 0.4140625f, 106},
        {0.0001f, 0.21875f, 56},
        {0.0f, 0.0f, 0},
        {1e-6f, 0.0f, 0},
        {nan, 0.0f, 0},
        // Full scale and above wrap round to the quiet end: clipped audio.
        {1.0f, 1.0f, 0},
        {2.0f, 1.0587964f, 15},
    };
    for (const Row& row : rows) {
        const float u = SpectrumStripEffect::paletteCoordinate(row.level);
        EXPECT_NEAR(u, row.u, 2e-6) << "level " << row.level;
        EXPECT_EQ(static_cast<int>((u - std::floor(u)) * PaletteWidth), row.texel) << "level " << row.level;
    }
}

TEST_F(SpectrumStripTest, ColumnTakesThePaletteColourOfEachBinPair)
{
    useMarkingPictures();
    ASSERT_EQ(strip.create(), S_OK);
    struct Pair {
        float* spectrum;
        int pair;
        float level;
        int row;
        int texel;
    };
    const Pair pairs[] = {
        {input.left.data(), 0, levelOfTexel(200), 31, 200},
        {input.left.data(), 31, levelOfTexel(100), 0, 100},
        {input.right.data(), 0, levelOfTexel(150), 32, 150},
        {input.right.data(), 31, levelOfTexel(50), 63, 50},
        {input.left.data(), 5, 0.1f, 26, 206},
        {input.right.data(), 5, 2.0f, 37, 15},
    };
    for (const Pair& p : pairs)
        setPair(p.spectrum, p.pair, p.level);

    strip.update(input);
    EXPECT_EQ(strip.cursorColumn(), 19.0f);
    const Image painted = readStrip();
    ASSERT_EQ(painted.width, SpectrumStripEffect::Width);
    ASSERT_EQ(painted.height, SpectrumStripEffect::Height);
    for (int row = 0; row < SpectrumStripEffect::Height; ++row) {
        int texel = 0; // silence
        for (const Pair& p : pairs)
            if (p.row == row)
                texel = p.texel;
        EXPECT_EQ(painted.at(19, row), indexColour(texel)) << "row " << row;
        EXPECT_EQ(painted.at(18, row), Cleared) << "row " << row;
    }
}

TEST_F(SpectrumStripTest, SilencePaintsThePalettesFirstTexel)
{
    ASSERT_EQ(strip.create(), S_OK); // the pack's own palette and fade band
    IDirect3DTexture9* palette = nullptr;
    const std::vector<BYTE> png =
        readFile(std::filesystem::path(LUMNIKA_SOURCE_DIR) / "pack/data/paleta.png");
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device_, png.data(), static_cast<UINT>(png.size()), &palette),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(palette->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const D3DCOLOR quietEnd = *static_cast<const D3DCOLOR*>(locked.pBits);
    palette->UnlockRect(0);
    palette->Release();

    strip.update(input);
    const Image painted = readStrip();
    for (int row = 0; row < SpectrumStripEffect::Height; ++row)
        EXPECT_EQ(painted.at(19, row), quietEnd) << "row " << row;
}

// Driven by a timeline from 9.9 s: the cursor paints 19 first, runs to 499,
// starts again at 18; the fade band runs 128 columns ahead of it and, past
// the last column, goes on from the first one.
TEST_F(SpectrumStripTest, CursorLapsAndTheFadeBandWraps)
{
    useMarkingPictures();
    Timeline timeline;
    timeline.schedule(&strip, 9.9f, TimeWindow::Never);
    timeline.update({.time = 9.89});
    EXPECT_EQ(strip.cursorColumn(), 18.0f);
    EXPECT_EQ(readStrip().at(19, 0), Cleared) << "nothing is painted before 9.9 s";

    struct Band {
        float cursor, left, right;
    };
    const Band bands[] = {
        {19, 20, 148}, {370, 371, 499}, {371, -110, 19}, {400, -81, 48}, {499, 18, 147}, {18, 19, 147},
    };
    double t = 9.9f;
    float previous = 18;
    for (int frame = 1; frame <= 483; ++frame) {
        t += 0.018;
        timeline.update({.time = t});
        const float cursor = strip.cursorColumn();
        ASSERT_EQ(cursor, previous == 499 ? 18 : previous + 1) << "frame " << frame;
        previous = cursor;
        for (const Band& band : bands) {
            if (band.cursor != cursor || (cursor == 19 && frame != 1))
                continue;
            const ScreenVertex* corners = strip.fadeBand().vertexData();
            EXPECT_EQ(corners[0].x, band.left) << "cursor " << cursor;
            EXPECT_EQ(corners[3].x, band.right) << "cursor " << cursor;
        }

        if (frame == 1) {
            // Column 19 painted, the band over 20 to 147.
            const Image painted = readStrip();
            EXPECT_EQ(painted.at(19, 40), indexColour(0));
            EXPECT_EQ(painted.at(20, 40), Magenta);
            EXPECT_EQ(painted.at(147, 40), Magenta);
            EXPECT_EQ(painted.at(148, 40), Cleared);
        }
        if (cursor == 400) {
            // The first band from 401 on, the second up to column 47.
            const Image painted = readStrip();
            EXPECT_EQ(painted.at(400, 40), indexColour(0));
            EXPECT_EQ(painted.at(401, 40), Magenta);
            EXPECT_EQ(painted.at(511, 40), Magenta);
            EXPECT_EQ(painted.at(0, 40), Magenta);
            EXPECT_EQ(painted.at(47, 40), Magenta);
            EXPECT_EQ(painted.at(48, 40), indexColour(0));
        }
    }
    EXPECT_EQ(previous, 19.0f) << "a lap is 482 frames";
}

// The strip lies on rows 110 to 173 in its own colours at 224/255, whatever
// its alpha: never-painted columns darken the picture below too.
TEST_F(SpectrumStripTest, ShownOverTheWindowAtOpacity224)
{
    useMarkingPictures();
    ASSERT_EQ(strip.create(), S_OK);
    strip.update(input);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, White, 1.0f, 0);
    frame([&] { strip.render(); });
    const Image shown = readBackBuffer();
    EXPECT_TRUE(rgbMatch(shown.at(19, 110), 0x1F8F1F, 2)) << std::hex << shown.at(19, 110);
    EXPECT_TRUE(rgbMatch(shown.at(100, 173), 0xFF1FFF, 2)) << std::hex << shown.at(100, 173);
    EXPECT_TRUE(rgbMatch(shown.at(300, 140), 0x1F1F1F, 2)) << std::hex << shown.at(300, 140);
    EXPECT_EQ(shown.at(300, 109), White);
    EXPECT_EQ(shown.at(300, 174), White);
}

// A palette or fade band the pack lacks or cannot decode is logged; the
// strip goes on without what it could not make and never paints with a
// picture that happens to be bound.
TEST_F(SpectrumStripTest, MissingOrDamagedPictureIsLoggedAndLeftOut)
{
    const std::vector<BYTE> damaged = {'D', 'D', 'S', ' ', 0x7C};
    struct Case {
        const char16_t* path;
        bool damaged;
        const char* logLine;
        D3DCOLOR column19, column20;
    };
    const Case cases[] = {
        {u"data/paleta.png", false, "SpectrumStripEffect: data/paleta.png is not in the pack", Cleared,
         Magenta},
        {u"data/paleta.png", true, "SpectrumStripEffect: data/paleta.png cannot be decoded", Cleared,
         Magenta},
        {u"data/blend.dds", true, "SpectrumStripEffect: data/blend.dds cannot be decoded", indexColour(0),
         Cleared},
    };
    IDirect3DTexture9* bound = makeTexture(1, 1, [](UINT, UINT) { return White; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        useMarkingPictures();
        if (c.damaged)
            pictures->replace(c.path, damaged);
        else
            pictures->remove(c.path);
        LogWatch log;
        SpectrumStripEffect lacking;
        lacking.create();
        EXPECT_TRUE(log.saw(c.logLine));
        device_->SetTexture(0, bound);
        lacking.update(input);
        frame([&] { lacking.render(); });

        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(lacking.stripTexture()->GetSurfaceLevel(0, &surface), D3D_OK);
        const Image painted = readSurface(surface);
        surface->Release();
        EXPECT_EQ(painted.at(19, 10), c.column19);
        EXPECT_EQ(painted.at(20, 10), c.column20);
        lacking.destroy();
    }
    device_->SetTexture(0, nullptr);
    bound->Release();
}

// With both pictures damaged the pack's lines come in the order the strip
// asks for its pictures (the fade band first), the strip's own lines in the
// order it makes them (the palette first).
TEST_F(SpectrumStripTest, BothPicturesDamagedAreAskedForBandFirstAndMadePaletteFirst)
{
    pictures->damage(u"data/blend.dds");
    pictures->damage(u"data/paleta.png");
    LogWatch log;
    SpectrumStripEffect lacking;
    lacking.create();
    lacking.destroy();
    EXPECT_THAT(
        log.linesWith("data/"),
        testing::ElementsAre(
            testing::HasSubstr("TestPictures: data/blend.dds: damaged"),
            testing::HasSubstr("TestPictures: data/paleta.png: damaged"),
            testing::HasSubstr("SpectrumStripEffect: data/paleta.png is not in the pack; drawn without it"),
            testing::HasSubstr("SpectrumStripEffect: data/blend.dds is not in the pack; drawn without it")));
}

// Hidden frames only record their columns, and the first shown frame
// paints what it must: the strip then holds exactly the pixels of a strip
// painted in every frame, with the pack's own pictures. Hidden for less than
// two laps (every column painted); early and for long (a full backlog is
// painted while the strip has not settled, then one lap and the remainder);
// from or until the frames whose fade band reaches the columns no point
// reaches (cursor 373 to 499).
TEST_F(SpectrumStripTest, HiddenFramesLeaveTheSamePixelsAsPaintedOnes)
{
    struct Case {
        int hideFrom, hiddenFrames, recorded;
    };
    const Case cases[] = {
        {1000, 400, 400},
        {10, 2000, StripBacklog::Capacity},
        {1364, 1181, StripBacklog::Capacity},
        {1064, 1265, StripBacklog::Capacity},
    };
    std::uint32_t seed = 12345;
    auto nextLevel = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(std::pow(10.0, -6.0 * (seed >> 8) / double(1u << 24)));
    };
    SpectrumStripEffect painted;
    ASSERT_EQ(painted.create(), S_OK);
    std::vector<std::unique_ptr<SpectrumStripEffect>> hidden;
    int lastFrame = 0;
    for (const Case& c : cases) {
        hidden.push_back(std::make_unique<SpectrumStripEffect>());
        ASSERT_EQ(hidden.back()->create(), S_OK);
        lastFrame = std::max(lastFrame, c.hideFrom + c.hiddenFrames);
    }
    for (int frame = 0; frame <= lastFrame; ++frame) {
        for (int k = 0; k < FrameInput::SpectrumSize; ++k) {
            input.left.data()[k] = nextLevel();
            input.right.data()[k] = nextLevel();
        }
        painted.update(input);
        for (std::size_t i = 0; i < hidden.size(); ++i) {
            const Case& c = cases[i];
            const int shownAgain = c.hideFrom + c.hiddenFrames;
            if (frame > shownAgain)
                continue;
            SpectrumStripEffect& shown = *hidden[i];
            if (frame == shownAgain) {
                EXPECT_EQ(shown.recordedColumns(), c.recorded) << "case " << i;
            }
            FrameInput shownInput = input;
            shownInput.hidden = frame >= c.hideFrom && frame < shownAgain;
            shown.update(shownInput);
            if (frame < shownAgain)
                continue;
            EXPECT_EQ(shown.recordedColumns(), 0) << "case " << i;
            EXPECT_EQ(shown.cursorColumn(), painted.cursorColumn()) << "case " << i;
            const Image expected = readStripOf(painted);
            const Image got = readStripOf(shown);
            ASSERT_EQ(got.width, expected.width);
            int differing = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < got.height; ++y)
                for (int x = 0; x < got.width; ++x)
                    if (got.at(x, y) != expected.at(x, y) && differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            EXPECT_EQ(differing, 0) << "case " << i << ", first at (" << firstX << ", " << firstY << ")";
        }
    }
    for (auto& effect : hidden)
        effect->destroy();
    painted.destroy();
}

namespace {

// The strip as the device itself paints it: each frame's 64 one-pixel
// points with the palette, then the fade band's quads blended over, drawn
// into a target of the strip's size. The effect paints on the processor and
// must leave exactly these pixels.
class DevicePaintedStrip {
public:
    DevicePaintedStrip(IDirect3DDevice9* onDevice, const std::vector<BYTE>& palettePicture,
                       const std::vector<BYTE>& bandPicture)
        : device(onDevice)
    {
        D3DXCreateTextureFromFileInMemory(device, palettePicture.data(),
                                          static_cast<UINT>(palettePicture.size()), &palette);
        D3DXCreateTextureFromFileInMemory(device, bandPicture.data(), static_cast<UINT>(bandPicture.size()),
                                          &band);
        device->CreateTexture(SpectrumStripEffect::Width, SpectrumStripEffect::Height, 1,
                              D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr);
        target->GetSurfaceLevel(0, &surface);
    }

    ~DevicePaintedStrip()
    {
        surface->Release();
        target->Release();
        band->Release();
        palette->Release();
    }

    // One frame: the cursor's column from the two spectra, and its band.
    void paint(float cursor, const float* left, const float* right)
    {
        IDirect3DSurface9* saved = nullptr;
        device->GetRenderTarget(0, &saved);
        device->SetRenderTarget(0, surface);
        std::vector<ScreenVertex> points;
        for (int row = 0; row < SpectrumStripEffect::Height; ++row) {
            const int pair = row < 32 ? 31 - row : row - 32;
            const float* spectrum = row < 32 ? left : right;
            const auto level = static_cast<float>((spectrum[2 * pair] + spectrum[2 * pair + 1]) / 2.0);
            points.push_back(ScreenVertex{cursor, static_cast<float>(row), 1, 1, 0xFFFFFFFF,
                                          SpectrumStripEffect::paletteCoordinate(level), 0});
        }
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTexture(0, palette);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetFVF(ScreenVertexFVF);
        device->DrawPrimitiveUP(D3DPT_POINTLIST, static_cast<UINT>(points.size()), points.data(),
                                sizeof(ScreenVertex));

        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTexture(0, band);
        // The band's 128 columns after the cursor; past column 499 its rest
        // goes on from column 18, one column wider.
        drawBand(cursor + 1, cursor + 129);
        if (cursor > 370) {
            const float k = cursor - 370;
            drawBand(k - 111, 18 + k);
        }
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderTarget(0, saved);
        saved->Release();
    }

    IDirect3DSurface9* surface = nullptr;

private:
    void drawBand(float left, float right)
    {
        const float bottom = SpectrumStripEffect::Height;
        const ScreenVertex corners[] = {{left, 0, 1, 1, 0xFFFFFFFF, 0, 0},
                                        {right, 0, 1, 1, 0xFFFFFFFF, 1, 0},
                                        {left, bottom, 1, 1, 0xFFFFFFFF, 0, 1},
                                        {right, bottom, 1, 1, 0xFFFFFFFF, 1, 1}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(ScreenVertex));
    }

    IDirect3DDevice9* device;
    IDirect3DTexture9* palette = nullptr;
    IDirect3DTexture9* band = nullptr;
    IDirect3DTexture9* target = nullptr;
};

} // namespace

// The strip painted on the processor holds, frame after frame, exactly the
// pixels the device's own points and quads leave: over more than two laps
// (the fade band's wrap, the columns it alone reaches settling), with the
// pack's pictures and with a band whose texels run through every alpha and
// many colours, under spectra from silence to past full scale.
//
// One known difference: in the band's wrapped part, 129 columns for 128
// texels, the second column's centre lies at 0.992 of the first texel, and
// Mesa's software rasteriser samples the second texel there in 14 of the 129
// frames whose band wraps; the processor takes the first, as the coordinates
// say (and as a rasteriser that samples exactly does). That column is one of
// the strip's first 20. With the pack's band such a pixel comes out at most
// one level apart in a colour channel (and with another alpha, which the
// strip is never shown with) until the band's opaque first texel covers it
// again. So with the pack's band the colours of columns 0 to 19 are compared
// within one level and every other column exactly; the other band repeats
// its first texel column and is compared whole.
TEST_F(SpectrumStripTest, PaintedOnTheProcessorAsTheDevicePaints)
{
    const std::vector<BYTE> pack =
        readFile(std::filesystem::path(LUMNIKA_SOURCE_DIR) / "pack/data/blend.dds");
    const std::vector<BYTE> everyAlpha = ddsOf(imageOf(128, 64, [](int column, int y) {
        const int x = column == 1 ? 0 : column;
        const auto alpha = static_cast<std::uint32_t>((x * 2 + y * 37) & 0xFF);
        return alpha << 24 | static_cast<std::uint32_t>(x * 7919 + y * 104729) * 2654435761u >> 8;
    }));
    const std::vector<BYTE> palettePicture =
        readFile(std::filesystem::path(LUMNIKA_SOURCE_DIR) / "pack/data/paleta.png");
    std::uint32_t seed = 777;
    auto nextLevel = [&] {
        seed = seed * 1664525u + 1013904223u;
        // Mostly spread over the palette; now and then silence or past full scale.
        const std::uint32_t kind = seed >> 28;
        if (kind == 0)
            return 0.0f;
        if (kind == 1)
            return 1.0f + static_cast<float>(seed & 0xFFFF) / 16384.0f;
        return static_cast<float>(std::pow(10.0, -6.0 * (seed >> 8 & 0xFFFF) / 65536.0));
    };
    for (const auto* bandPicture : {&pack, &everyAlpha}) {
        SCOPED_TRACE(bandPicture == &pack ? "the pack's band" : "a band of every alpha");
        const int loose = bandPicture == &pack ? 20 : 0; // columns compared within one level
        pictures->replace(u"data/blend.dds", *bandPicture);
        SpectrumStripEffect effect;
        ASSERT_EQ(effect.create(), S_OK);
        DevicePaintedStrip reference(device_, palettePicture, *bandPicture);
        for (int frame = 0; frame < 2 * StripBacklog::Lap + 40; ++frame) {
            for (int k = 0; k < FrameInput::SpectrumSize; ++k) {
                input.left.data()[k] = nextLevel();
                input.right.data()[k] = nextLevel();
            }
            effect.update(input);
            reference.paint(effect.cursorColumn(), input.left.data(), input.right.data());
            if (frame % 7 != 0 && frame < 2 * StripBacklog::Lap)
                continue; // every seventh frame, then every frame of the last stretch
            const Image got = readStripOf(effect);
            const Image expected = readSurface(reference.surface);
            ASSERT_EQ(got.width, expected.width);
            int differing = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < got.height; ++y)
                for (int x = 0; x < got.width; ++x)
                    if ((x < loose ? !rgbMatch(got.at(x, y), expected.at(x, y), 1)
                                   : got.at(x, y) != expected.at(x, y)) &&
                        differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            ASSERT_EQ(differing, 0) << "frame " << frame << ", first at (" << firstX << ", " << firstY
                                    << "): " << std::hex << got.at(firstX, firstY) << " instead of "
                                    << expected.at(firstX, firstY);
        }
        effect.destroy();
    }
}
