// The opening logo: where its quads are and how opaque at each moment, and
// what each phase draws, read back from the back buffer.

#include "effect_pictures.h"
#include "effects/logo_effect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

constexpr D3DCOLOR Black = 0xFF000000, Green = 0xFF00FF00, Blue = 0xFF0000FF, Red = 0xFFFF0000;

struct Corners {
    float left, top, right, bottom;
};

class LogoEffectTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        pictures = &TestPictures::use();
    }

    void TearDown() override
    {
        logo.destroy();
        DeviceTest::TearDown();
    }

    // Solid pictures, so that what each quad adds can be told by its colour.
    void useSolidPictures()
    {
        pictures->replace(u"data/logo512blur.dds", ddsOf(filled(Green)));
        pictures->replace(u"data/logo512.dds", ddsOf(filled(Blue)));
    }

    // The logo at local time t over a black back buffer.
    Image drawnAt(double t)
    {
        logo.update({.time = t});
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
        frame([&] { logo.render(); });
        return readBackBuffer();
    }

    TestPictures* pictures = nullptr;
    LogoEffect logo;
};

void expectQuad(const QuadImage& quad, Corners corners, int alpha)
{
    const ScreenVertex* v = quad.vertexData();
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v[0].x, corners.left, 1e-3);
    EXPECT_NEAR(v[0].y, corners.top, 1e-3);
    EXPECT_NEAR(v[3].x, corners.right, 1e-3);
    EXPECT_NEAR(v[3].y, corners.bottom, 1e-3);
    for (int i = 0; i < QuadImage::VertexCount; ++i)
        EXPECT_EQ(static_cast<int>(v[i].diffuse >> 24), alpha) << "corner " << i;
}

} // namespace

// One logo through its window; each row is checked after the update at its t.
TEST_F(LogoEffectTest, GeometryAndOpacityFollowTheTime)
{
    ASSERT_EQ(logo.create(), S_OK);
    struct Row {
        double t;
        int phase;
        int quad;
        Corners corners;
        int alpha;
    };
    const Row rows[] = {
        // Converge: copy i spread by 10 s and 5 s pixels, s = (3 - t) i / 3.
        {0.0, 1, 0, {212, 75, 468, 203}, 111},
        {0.0, 1, 9, {122, 30, 558, 248}, 111},
        {0.0, 1, LogoEffect::Sharp, {212, 75, 468, 203}, 255},
        {2.9, 1, 9, {209, 73.5f, 471, 204.5f}, 111},
        // Hold: the sharp logo takes 207 on the way in from the converge.
        {3.0, 2, LogoEffect::Sharp, {212, 75, 468, 203}, 207},
        {3.0, 2, 9, {209, 73.5f, 471, 204.5f}, 111},
        // Dissolve: three copies stretch sideways and fade with the sharp logo.
        {6.0, 3, 0, {212, 75, 468, 203}, 255},
        {6.0, 3, 2, {212, 75, 468, 203}, 255},
        {6.0, 3, LogoEffect::Sharp, {212, 75, 468, 203}, 255},
        {7.4, 3, 0, {142, 75, 538, 203}, 31},
        {7.4, 3, 1, {72, 75, 608, 203}, 31},
        {7.4, 3, 2, {159.5f, 75, 520.5f, 203}, 31},
        {7.4, 3, LogoEffect::Sharp, {212, 75, 468, 203}, 31},
        // Copies 3 to 9 keep their last converge geometry.
        {7.4, 3, 9, {209, 73.5f, 471, 204.5f}, 111},
    };
    double updatedAt = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "t " << row.t << ", quad " << row.quad);
        if (row.t != updatedAt) {
            updatedAt = row.t;
            logo.update({.time = updatedAt});
        }
        EXPECT_EQ(logo.currentPhase(), row.phase);
        expectQuad(logo.quad(row.quad), row.corners, row.alpha);
    }
}

TEST_F(LogoEffectTest, HoldWithoutConvergeKeepsTheSharpLogoOpaque)
{
    ASSERT_EQ(logo.create(), S_OK);
    EXPECT_EQ(logo.currentPhase(), 0);
    logo.update({.time = 4.0});
    EXPECT_EQ(logo.currentPhase(), 2);
    expectQuad(logo.quad(LogoEffect::Sharp), {212, 75, 468, 203}, 255);
}

TEST_F(LogoEffectTest, EachPhaseDrawsItsOwnQuads)
{
    useSolidPictures();
    ASSERT_EQ(logo.create(), S_OK);

    // Converge: ten blurred copies at 111; at (130, 40) only copy 9 reaches.
    Image image = drawnAt(0.0);
    EXPECT_TRUE(rgbMatch(image.at(130, 40), 0xFF006F00, 2)) << std::hex << image.at(130, 40);
    EXPECT_EQ(image.at(300, 150) & 0xFF, 0u) << "the sharp logo is not drawn yet";
    EXPECT_EQ(image.at(100, 150), Black);

    // Hold: the sharp logo alone, at 207.
    image = drawnAt(4.0);
    EXPECT_TRUE(rgbMatch(image.at(300, 150), 0xFF0000CF, 2)) << std::hex << image.at(300, 150);
    EXPECT_EQ(image.at(130, 40), Black);

    // Dissolve at its end: copies 0 to 2 at 31 (only copy 1 reaches x = 100),
    // the sharp logo at 31 on top of them, copy 9 no more.
    image = drawnAt(7.4);
    EXPECT_TRUE(rgbMatch(image.at(100, 150), 0xFF001F00, 2)) << std::hex << image.at(100, 150);
    EXPECT_TRUE(rgbMatch(image.at(300, 150), 0xFF00481F, 3)) << std::hex << image.at(300, 150);
    EXPECT_EQ(image.at(130, 40), Black);
}

// A picture the pack lacks or cannot decode is logged; its quads are not
// drawn (not even with the picture that happens to be bound), the others are.
TEST_F(LogoEffectTest, MissingOrDamagedPictureIsLoggedAndLeftOut)
{
    std::vector<BYTE> truncated = ddsOf(filled(Green));
    truncated.resize(20);
    struct Case {
        const char16_t* path;
        bool damaged;
        const char* logLine;
        bool blurredDrawn, sharpDrawn;
    };
    const Case cases[] = {
        {u"data/logo512blur.dds", false, "LogoEffect: data/logo512blur.dds is not in the pack", false, true},
        {u"data/logo512blur.dds", true, "LogoEffect: data/logo512blur.dds cannot be decoded", false, true},
        {u"data/logo512.dds", false, "LogoEffect: data/logo512.dds is not in the pack", true, false},
    };
    IDirect3DTexture9* red = makeTexture(1, 1, [](UINT, UINT) { return Red; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        useSolidPictures();
        if (c.damaged)
            pictures->replace(c.path, truncated);
        else
            pictures->remove(c.path);
        LogWatch log;
        ASSERT_EQ(logo.create(), S_OK);
        EXPECT_TRUE(log.saw(c.logLine));

        device_->SetTexture(0, red);
        const D3DCOLOR converging = drawnAt(0.0).at(300, 150);
        EXPECT_TRUE(rgbMatch(converging, c.blurredDrawn ? Green : Black, 2)) << std::hex << converging;
        device_->SetTexture(0, red);
        const D3DCOLOR holding = drawnAt(4.0).at(300, 150);
        EXPECT_TRUE(rgbMatch(holding, c.sharpDrawn ? 0x0000CF : Black, 2)) << std::hex << holding;
        logo.destroy();
    }
    device_->SetTexture(0, nullptr);
    red->Release();
}

// With both pictures damaged the pack's lines come in the order the logo
// asks for its pictures (the sharp one first), the logo's own lines in the
// order it makes its quads (the blurred one first).
TEST_F(LogoEffectTest, BothPicturesDamagedAreAskedForSharpFirstAndMadeBlurredFirst)
{
    pictures->damage(u"data/logo512.dds");
    pictures->damage(u"data/logo512blur.dds");
    LogWatch log;
    ASSERT_EQ(logo.create(), S_OK);
    EXPECT_THAT(
        log.linesWith("data/"),
        testing::ElementsAre(
            testing::HasSubstr("TestPictures: data/logo512.dds: damaged"),
            testing::HasSubstr("TestPictures: data/logo512blur.dds: damaged"),
            testing::HasSubstr("LogoEffect: data/logo512blur.dds is not in the pack; drawn without it"),
            testing::HasSubstr("LogoEffect: data/logo512.dds is not in the pack; drawn without it")));
}
