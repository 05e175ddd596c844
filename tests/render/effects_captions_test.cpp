// The track captions drawn with the real fonts and read back: where the
// title and the credit lie, that they are drawn inside the boxes measured for
// them, and that Polish letters keep their marks.

#include "base/device_pointer.h"
#include "effect_pictures.h"
#include "effects/captions_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr D3DCOLOR Black = 0xFF000000;

// The bounding box of the lit pixels, right and bottom exclusive; empty
// (left >= right) when nothing is lit.
RECT inkOf(const Image& image)
{
    RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!rgbMatch(image.at(x, y), Black, 24)) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    return ink;
}

bool inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The part of the picture inside the box; black elsewhere.
Image within(const Image& image, const RECT& box)
{
    return imageOf(image.width, image.height, [&](int x, int y) {
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom ? image.at(x, y) : Black;
    });
}

class CaptionsTest : public DeviceTest {
protected:
    void TearDown() override
    {
        captions.destroy();
        DeviceTest::TearDown();
    }

    // A frame whose current track has this caption record.
    void play(const std::u16string& title, const std::u16string& credit)
    {
        shownTitle = title;
        shownCredit = credit;
        FrameInput input;
        input.caption = TrackCaption{shownTitle.c_str(), shownCredit.c_str()};
        captions.update(input);
    }

    Image drawn()
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
        frame([&] { captions.render(); });
        return readBackBuffer();
    }

    std::u16string shownTitle, shownCredit;
    CaptionsEffect captions;
};

} // namespace

TEST(CaptionsFont, HeightFollowsTheScreenResolution)
{
    struct Row {
        int dpi, points, height;
    };
    const Row rows[] = {{96, 11, -14}, {96, 8, -10}, {120, 11, -18}, {120, 8, -13}};
    for (const Row& row : rows)
        EXPECT_EQ(CaptionsEffect::fontHeight(row.dpi, row.points), row.height)
            << row.dpi << " dpi, " << row.points;
}

TEST_F(CaptionsTest, TitleAtItsPlaceAndCreditRightAlignedUnderIt)
{
    ASSERT_EQ(captions.create(), S_OK);
    play(u"Ś L A D", u"WOLANT");
    const Image image = drawn();
    const RECT title = captions.titleBox(), credit = captions.creditBox();
    EXPECT_EQ(title.left, 60);
    EXPECT_EQ(title.top, 215);
    EXPECT_GT(title.right, 60);
    EXPECT_GT(title.bottom, 215);
    EXPECT_EQ(credit.top, title.bottom);
    EXPECT_EQ(credit.right, title.right);
    EXPECT_GT(credit.bottom, credit.top);

    // Each text is drawn, in its colour, inside its own box and nowhere else.
    const Image titleInk = within(image, title), creditInk = within(image, credit);
    EXPECT_GT(inkOf(titleInk).right, inkOf(titleInk).left);
    EXPECT_GT(inkOf(creditInk).right, inkOf(creditInk).left);
    int strayPixels = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const RECT pixel{x, y, x + 1, y + 1};
            const bool inBox = inside(pixel, title) || inside(pixel, credit);
            strayPixels += !inBox && !rgbMatch(image.at(x, y), Black, 24);
        }
    EXPECT_EQ(strayPixels, 0);
    const auto brightest = [](const Image& ink) {
        return *std::max_element(ink.pixels.begin(), ink.pixels.end(),
                                 [](D3DCOLOR a, D3DCOLOR b) { return (a & 0xFF0000) < (b & 0xFF0000); });
    };
    EXPECT_TRUE(rgbMatch(brightest(titleInk), 0xFFFFFF, 8)) << std::hex << brightest(titleInk);
    EXPECT_TRUE(rgbMatch(brightest(creditInk), 0x74715F, 8)) << std::hex << brightest(creditInk);
}

// Each accented title reaches higher than the same letters without marks,
// and still inside its box.
TEST_F(CaptionsTest, PolishLettersKeepTheirMarks)
{
    ASSERT_EQ(captions.create(), S_OK);
    const std::pair<std::u16string, std::u16string> titles[] = {
        {u"Ś L A D", u"S L A D"}, {u"P I Ó R A", u"P I O R A"}, {u"D Ź W I Ę K", u"D Z W I E K"}};
    for (const auto& [accented, plain] : titles) {
        SCOPED_TRACE(std::string(accented.begin(), accented.end()));
        play(accented, u"MIREWICZ");
        const RECT marked = inkOf(within(drawn(), captions.titleBox()));
        EXPECT_TRUE(inside(marked, captions.titleBox()));
        play(plain, u"MIREWICZ");
        const RECT unmarked = inkOf(within(drawn(), captions.titleBox()));
        EXPECT_LT(marked.top, unmarked.top);
    }
}

// A credit wider than its title reaches left of x = 60; a change of track
// changes both texts in the next frame.
TEST_F(CaptionsTest, WideCreditReachesLeftOfTheTitle)
{
    ASSERT_EQ(captions.create(), S_OK);
    play(u"M I R T A", u"WOLANT / MIREWICZ / DELANKO");
    const Image wide = drawn();
    const RECT title = captions.titleBox(), credit = captions.creditBox();
    EXPECT_LT(credit.left, 60);
    EXPECT_EQ(credit.right, title.right);
    EXPECT_LT(inkOf(within(wide, credit)).left, 60);

    play(u"D Y M   N A D   R Z E K Ą", u"DELANKO");
    const Image next = drawn();
    EXPECT_GT(captions.titleBox().right, title.right);
    EXPECT_GE(captions.creditBox().left, 60);
    EXPECT_GE(inkOf(next).left, 60);
}

TEST_F(CaptionsTest, FontsThatCannotBeMadeAreLoggedAndSkipped)
{
    LogWatch log;
    gDevice = nullptr; // no device: no font can be made
    captions.create();
    gDevice = device_;
    EXPECT_TRUE(log.saw("CaptionsEffect: the title font cannot be made"));
    EXPECT_TRUE(log.saw("CaptionsEffect: the credit font cannot be made"));

    play(u"Ś L A D", u"WOLANT");
    const RECT ink = inkOf(drawn());
    EXPECT_GE(ink.left, ink.right) << "nothing is drawn";
}
