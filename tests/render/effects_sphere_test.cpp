// The two sphere renderers on the real device: where the sphere lands, how
// its trail and the motion blur look, read back from the back buffer and the
// accumulation, and what a missing or damaged file leaves.

#include "base/system_caps.h"
#include "effect_pictures.h"
#include "effects/accumulation_box.h"
#include "effects/blur_sphere_visualiser.h"
#include "effects/sphere_visualiser.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"
#include "support/device_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr D3DCOLOR Black = 0xFF000000;
constexpr int LineRed = 170, LineGreen = 155, LineBlue = 112;

int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
int alpha(std::uint32_t c) { return static_cast<int>(c >> 24); }

// The log is written to "coredump" in the working folder, which is a fresh
// one for the run.
class LogFolder : public testing::Environment {
public:
    void SetUp() override
    {
        folder.emplace("lumnika-sphere");
        fs::current_path(folder->path());
    }
    void TearDown() override { folder.reset(); }

private:
    std::optional<TempFolder> folder;
};

[[maybe_unused]] testing::Environment* const logFolder = testing::AddGlobalTestEnvironment(new LogFolder);

// The error lines written since the watch began.
std::vector<std::string> errorsSince(const LogWatch& watch)
{
    std::vector<std::string> lines;
    for (const std::string& line : watch.newLines())
        if (line.rfind(" !!! ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// Where lit pixels lie.
struct Extent {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;

    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++count;
    }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
    double radius() const { return (bottom - top) / 2.0; }
};

template <class Lit> Extent extentOf(const Image& image, Lit lit)
{
    Extent extent;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (lit(image.at(x, y)))
                extent.add(x, y);
    return extent;
}

class SphereTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        files = &TestPictures::use();
        SystemCaps::instance() = SystemCaps();
        // What the player's effects start from.
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        ASSERT_EQ(device_->CreateStateBlock(D3DSBT_ALL, startState.put()), D3D_OK);
    }

    void TearDown() override
    {
        startState.reset();
        SystemCaps::instance() = SystemCaps();
        DeviceTest::TearDown();
    }

    // A frame over a background of one colour, the sphere drawn from the
    // start state and then, if asked, from a stage 0 no renderer would
    // choose, to see that the renderers set their own.
    void drawFrame(Effect& sphere, D3DCOLOR background, bool unusualStage = false)
    {
        frame([&] {
            startState->Apply();
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
            if (unusualStage) {
                device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
                device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
                device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
                device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
                device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
                device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
            }
            sphere.render();
        });
    }

    gfx::Ref<IDirect3DStateBlock9> startState;

    Image readTexture(IDirect3DTexture9* texture)
    {
        IDirect3DSurface9* surface = nullptr;
        if (texture == nullptr || FAILED(texture->GetSurfaceLevel(0, &surface)))
            return {};
        Image image = readSurface(surface);
        surface->Release();
        return image;
    }

    void save(const std::string& name, const Image& image)
    {
        savePpm(testOutputDir() + "/sphere-" + name + ".ppm", image);
    }

    TestPictures* files = nullptr;
};

// Every channel but alpha within the tolerance.
bool sameColour(std::uint32_t a, std::uint32_t b, int tolerance)
{
    return std::abs(red(a) - red(b)) <= tolerance && std::abs(green(a) - green(b)) <= tolerance &&
           std::abs(blue(a) - blue(b)) <= tolerance;
}

constexpr std::uint32_t LineColour = 0xFF000000u | LineRed << 16 | LineGreen << 8 | LineBlue;

// The brightest pixel of a row between two columns: where a line crosses it.
int brightestColumn(const Image& image, int y, int fromX, int toX)
{
    int best = fromX;
    for (int x = fromX; x <= toX; ++x)
        if (red(image.at(x, y)) > red(image.at(best, y)))
            best = x;
    return best;
}

// Where a renderer puts a point of the sphere turned to time t: its camera
// looks from `eye` at `target` and its picture is `size` pixels wide at
// (left, top) of the window.
struct Camera {
    D3DXVECTOR3 eye, target;
    double left, top, size;

    std::pair<double, double> windowPixel(const D3DXVECTOR3& position, double t) const
    {
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
        const D3DXMATRIX m = SphereHistory::rotation(t) * view * projection;
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &position, &m);
        return {left + (clip.x + 1.0) * size / 2.0, top + (1.0 - clip.y) * size / 2.0};
    }

    // Whether (x, y) lies within `reach` pixels of a vertex of the
    // undeformed sphere turned to time t.
    bool nearVertex(int x, int y, double t, double reach) const
    {
        for (int k = 0; k < SphereModel::VertexCount; ++k) {
            const auto [vx, vy] = windowPixel(sphereModel().positions[k], t);
            if (std::abs(vx - x) <= reach && std::abs(vy - y) <= reach)
                return true;
        }
        return false;
    }
};

const Camera FixedFunctionCamera{{0.0f, 0.0f, -5.0f}, {-0.9f, -0.95f, 0.0f}, 0.0, 0.0, 512.0};
const Camera BlurCamera{{0.0f, 0.0f, -2.2f}, {0.0f, 0.0f, 0.0f}, 242.0, 16.0, 256.0};

// Pixels that differ between two pictures.
std::vector<std::pair<int, int>> differences(const Image& a, const Image& b)
{
    std::vector<std::pair<int, int>> result;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y))
                result.emplace_back(x, y);
    return result;
}

} // namespace

TEST_F(SphereTest, FixedFunctionSphereInTheUpperRight)
{
    SystemCaps::instance().hardwareVertexProcessing = true;
    SphereVisualiser sphere;
    ASSERT_EQ(sphere.create(), S_OK);
    sphere.update({.time = 0.0}); // unturned, beside the collapsed first copy
    drawFrame(sphere, Black, true);
    const Image window = readBackBuffer();

    const Extent sphereExtent = extentOf(window, [](std::uint32_t c) { return red(c) > 40; });
    EXPECT_NEAR(sphereExtent.centreX(), 369.0, 3.0);
    EXPECT_NEAR(sphereExtent.centreY(), 140.0, 3.0);
    EXPECT_NEAR(sphereExtent.radius(), 55.0, 4.0);
    // Lines in the vertex colour, whatever stage 0 held before: the first
    // meridian crosses the middle row near x = 423.
    const int x = brightestColumn(window, 140, 415, 430);
    EXPECT_TRUE(sameColour(window.at(x, 140), LineColour, 2)) << std::hex << window.at(x, 140);
    if (HasFailure())
        save("fixed-function", window);
    sphere.destroy();
}

// Three copies in the same place: each adds the line colour times its
// strength, 85, 170 and 255, to what is there times one minus what is there.
TEST_F(SphereTest, TrailCopiesAddByStrengthAgainstTheDestination)
{
    SphereVisualiser sphere;
    ASSERT_EQ(sphere.trail().size(), 3);
    ASSERT_EQ(sphere.create(), S_OK);
    for (int i = 0; i < 3; ++i)
        sphere.update({.time = 8.0}); // a whole turn: unturned, and the collapsed copy gone
    drawFrame(sphere, Black);
    const Image window = readBackBuffer();

    auto expected = [](int source) {
        double d = 0.0;
        for (int level : {85, 170, 255})
            d = source / 255.0 * level / 255.0 + d * (1.0 - d);
        return static_cast<int>(std::lround(d * 255.0));
    };
    const std::uint32_t trail = 0xFF000000u | expected(LineRed) << 16 | expected(LineGreen) << 8 |
                                static_cast<std::uint32_t>(expected(LineBlue));
    const int x = brightestColumn(window, 140, 415, 430);
    EXPECT_TRUE(sameColour(window.at(x, 140), trail, 4))
        << std::hex << window.at(x, 140) << " instead of " << trail;
    sphere.destroy();
}

// The points are sprites at the newest copy's vertices: without their
// picture the sphere is the same but for them.
TEST_F(SphereTest, FixedFunctionSphereWithoutItsPointPicture)
{
    auto draw = [&] {
        SphereVisualiser sphere;
        EXPECT_EQ(sphere.create(), S_OK);
        sphere.update({.time = 0.0});
        sphere.update({.time = 1.0});
        drawFrame(sphere, Black);
        sphere.destroy();
        return readBackBuffer();
    };
    const Image withPoints = draw();

    struct Case {
        const char* name;
        bool damaged;
    };
    for (const Case c : {Case{"absent", false}, Case{"damaged", true}}) {
        SCOPED_TRACE(c.name);
        if (c.damaged)
            files->replace(u"data/point.png", std::vector<BYTE>(300, 0x5A));
        else
            files->remove(u"data/point.png");
        const LogWatch log;
        const Image withoutPoints = draw();

        const auto changed = differences(withPoints, withoutPoints);
        EXPECT_GT(changed.size(), 62u * 9);
        for (const auto& [x, y] : changed)
            EXPECT_TRUE(FixedFunctionCamera.nearVertex(x, y, 1.0, 3.5)) << x << ", " << y;

        const std::vector<std::string> errors = errorsSince(log);
        ASSERT_EQ(errors.size(), c.damaged ? 1u : 0u);
        if (c.damaged) {
            EXPECT_NE(errors.back().find(" !!! SphereVisualiser: data/point.png: D3D("), std::string::npos)
                << errors.back();
        }
    }
}

// Before create, or when it failed, both renderers keep still and draw
// nothing; a copy cannot be uploaded anywhere.
TEST_F(SphereTest, RenderersWithoutTheirObjectsDrawNothing)
{
    SphereVisualiser plain;
    BlurSphereVisualiser blur;
    const SphereCopy copy{};
    EXPECT_EQ(plain.upload(copy), E_FAIL);
    EXPECT_EQ(blur.upload(copy), E_FAIL);
    for (Effect* sphere : {static_cast<Effect*>(&plain), static_cast<Effect*>(&blur)}) {
        sphere->update({.time = 1.0});
        drawFrame(*sphere, Black);
        const Extent lit = extentOf(readBackBuffer(), [](std::uint32_t c) { return (c & 0xFFFFFF) != 0; });
        EXPECT_EQ(lit.count, 0);
    }
}

TEST_F(SphereTest, BlurSphereWithoutAWorkingEffectFile)
{
    std::vector<BYTE> wrongCode = readFile(fs::path(LUMNIKA_SOURCE_DIR) / "pack/fx/mb.fx");
    const std::string original(wrongCode.begin(), wrongCode.end());
    const std::string broken =
        std::string(original).replace(original.find("fragColor = color;"), 18, "fragColor = colour;");
    wrongCode.assign(broken.begin(), broken.end());
    struct Case {
        const char* name;
        std::optional<std::vector<BYTE>> file;
        const char* logged; // null: nothing is logged
    };
    const Case cases[] = {
        {"absent", std::nullopt, nullptr},
        {"empty", std::vector<BYTE>{}, "BlurSphereVisualiser: fx/mb.fx not compiled"},
        {"not an effect file", std::vector<BYTE>(500, 0x5A),
         "BlurSphereVisualiser: fx/mb.fx not compiled: line 1"},
        {"code that does not compile", wrongCode, "BlurSphereVisualiser: fx/mb.fx not compiled: pass 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            files->replace(u"fx/mb.fx", *c.file);
        else
            files->remove(u"fx/mb.fx");
        const LogWatch log;
        BlurSphereVisualiser sphere;
        EXPECT_EQ(sphere.create(), E_FAIL);
        const std::vector<std::string> lines = errorsSince(log);
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
        }

        sphere.update({.time = 0.5});
        drawFrame(sphere, Black);
        const Extent lit = extentOf(readBackBuffer(), [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; });
        EXPECT_EQ(lit.count, 0);
        sphere.destroy();
    }
}

TEST_F(SphereTest, BlurSphereInItsSquareOverTheCover)
{
    constexpr D3DCOLOR Cover = 0xFF406080;
    BlurSphereVisualiser sphere;
    ASSERT_EQ(sphere.create(), S_OK);
    // What the accumulation holds before any frame: nothing at all.
    const Image start = readTexture(sphere.accumulation());
    ASSERT_EQ(start.width, 256);
    EXPECT_TRUE(
        std::all_of(start.pixels.begin(), start.pixels.end(), [](std::uint32_t c) { return c == 0; }));

    sphere.update({.time = 0.0});
    drawFrame(sphere, Cover, true);
    const Image window = readBackBuffer();

    const Extent changed = extentOf(window, [](std::uint32_t c) { return !sameColour(c, Cover, 0); });
    EXPECT_GE(changed.left, 242);
    EXPECT_GE(changed.top, 16);
    EXPECT_LT(changed.right, 498);
    EXPECT_LT(changed.bottom, 272);
    EXPECT_NEAR(changed.centreX(), 370.0, 3.0);
    EXPECT_NEAR(changed.centreY(), 144.0, 3.0);
    EXPECT_NEAR(changed.radius(), 59.0, 4.0);
    // The newest copy's lines at full strength; the rest of the square is
    // the cover as it was.
    const int x = brightestColumn(window, 144, 420, 435);
    EXPECT_TRUE(sameColour(window.at(x, 144), LineColour, 3)) << std::hex << window.at(x, 144);
    EXPECT_GT(changed.count, 500);
    if (HasFailure())
        save("blur", window);
    sphere.destroy();
}

// The sphere jumps a quarter turn and stays there: once the last copy of the
// old position has left the trail, the old lines are still in the
// accumulation, fading frame by frame until they are gone.
TEST_F(SphereTest, MovingLinesLeaveAFadingSmear)
{
    constexpr D3DCOLOR Cover = 0xFF203040;
    BlurSphereVisualiser sphere;
    ASSERT_EQ(sphere.create(), S_OK);
    for (int i = 0; i < 7; ++i) {
        sphere.update({.time = 0.0});
        drawFrame(sphere, Cover);
    }
    const Image before = readTexture(sphere.accumulation());

    std::vector<Image> after, windows;
    for (int frameNumber = 0; frameNumber < 30; ++frameNumber) {
        sphere.update({.time = 2.0});
        drawFrame(sphere, Cover);
        after.push_back(readTexture(sphere.accumulation()));
        windows.push_back(readBackBuffer());
    }
    // Pixels of the old lines only.
    std::vector<std::pair<int, int>> old;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (alpha(before.at(x, y)) >= 250 && alpha(after.back().at(x, y)) == 0)
                old.emplace_back(x, y);
    ASSERT_GT(old.size(), 200u);

    // Frame 6 is the first without an old copy in the trail.
    constexpr int FirstWithoutOldCopies = BlurSphereVisualiser::HistorySize - 1;
    int fadedBy = 0;
    for (const auto& [x, y] : old) {
        EXPECT_GT(alpha(after[FirstWithoutOldCopies].at(x, y)), 100) << x << ", " << y;
        int frameNumber = FirstWithoutOldCopies;
        while (frameNumber + 1 < static_cast<int>(after.size()) && alpha(after[frameNumber].at(x, y)) > 0) {
            const std::uint32_t now = after[frameNumber].at(x, y), next = after[frameNumber + 1].at(x, y);
            EXPECT_LT(alpha(next), alpha(now)) << x << ", " << y << " in frame " << frameNumber + 1;
            // The colour stays the line colour while it fades.
            EXPECT_TRUE(sameColour(now, LineColour, 2)) << std::hex << now;
            ++frameNumber;
        }
        fadedBy = std::max(fadedBy, frameNumber);
        // The smear shows in the window.
        const std::uint32_t shown =
            windows[FirstWithoutOldCopies].at(x + static_cast<int>(BlurSphereVisualiser::ScreenLeft),
                                              y + static_cast<int>(BlurSphereVisualiser::ScreenTop));
        EXPECT_FALSE(sameColour(shown, Cover, 20)) << x << ", " << y;
    }
    EXPECT_LE(fadedBy, FirstWithoutOldCopies + 20) << "the smear lasts a few frames";
    sphere.destroy();
}

// The points go over the window beside the accumulation, never into it: the
// picture differs from one drawn without points only around the newest
// copy's vertices, and the accumulation not at all.
TEST_F(SphereTest, PointsAreNotSmeared)
{
    constexpr D3DCOLOR Cover = 0xFF202020;
    auto run = [&](Image& window, Image& accumulation) {
        BlurSphereVisualiser sphere;
        ASSERT_EQ(sphere.create(), S_OK);
        for (double t : {0.0, 0.0, 0.0, 1.0, 2.0}) {
            sphere.update({.time = t});
            drawFrame(sphere, Cover);
        }
        window = readBackBuffer();
        accumulation = readTexture(sphere.accumulation());
        sphere.destroy();
    };
    Image withPoints, withPointsSum, withoutPoints, withoutPointsSum;
    run(withPoints, withPointsSum);
    files->remove(u"data/point.png");
    run(withoutPoints, withoutPointsSum);

    EXPECT_EQ(withPointsSum.pixels, withoutPointsSum.pixels);
    const auto changed = differences(withPoints, withoutPoints);
    EXPECT_GT(changed.size(), 62u * 4);
    for (const auto& [x, y] : changed)
        EXPECT_TRUE(BlurCamera.nearVertex(x, y, 2.0, 3.5)) << x << ", " << y;
}

// The passes are clipped to where the accumulation can hold anything. A
// turning sphere swells with loud music and shrinks again when it stops,
// while its swollen lines still fade: every window and every accumulation
// equal those of passes over the whole square.
TEST_F(SphereTest, ClippedPassesGiveTheSamePictures)
{
    constexpr D3DCOLOR Cover = 0xFF304050;
    BlurSphereVisualiser clipped, whole;
    whole.passWholeTarget(true);
    ASSERT_EQ(clipped.create(), S_OK);
    ASSERT_EQ(whole.create(), S_OK);
    FrameInput input{.playing = true};
    constexpr int LoudFrames = 20, Frames = LoudFrames + AccumulationBox::RememberedFrames + 10;
    for (int frameNumber = 0; frameNumber < Frames; ++frameNumber) {
        for (int k = 0; k < FrameInput::SpectrumSize; ++k) {
            const float loud = 0.3f + 0.3f * std::sin(0.7f * static_cast<float>(frameNumber + k));
            input.left[k] = frameNumber < LoudFrames ? loud : 0.0f;
            input.right[k] = frameNumber < LoudFrames ? loud / 100.0f : 0.0f;
        }
        input.time = 0.05 * frameNumber;
        std::vector<Image> pictures;
        for (BlurSphereVisualiser* sphere : {&whole, &clipped}) {
            sphere->update(input);
            drawFrame(*sphere, Cover);
            pictures.push_back(readBackBuffer());
            pictures.push_back(readTexture(sphere->accumulation()));
        }
        ASSERT_EQ(pictures[0].pixels, pictures[2].pixels) << "window, frame " << frameNumber;
        ASSERT_EQ(pictures[1].pixels, pictures[3].pixels) << "accumulation, frame " << frameNumber;
    }
    // The clipped sphere drew last: its passes were clipped to the quiet
    // sphere's box by now.
    RECT last{};
    device_->GetScissorRect(&last);
    EXPECT_LT(last.right - last.left, 160);
    EXPECT_LT(last.bottom - last.top, 160);
    clipped.destroy();
    whole.destroy();
}
