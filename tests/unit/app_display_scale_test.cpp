// The window's pixel scale: the command line, else GDK_SCALE, else Xft.dpi;
// 1 when the screen cannot hold the window at 2; and the reason for the log.

#include "app/display_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayScale, CommandLineThenGdkScaleThenXftDpi)
{
    const struct {
        int requested;
        const char* gdkScale;
        int dpi;
        int width, height;
        int factor;
        const char* reason;
    } cases[] = {
        {0, nullptr, 0, 1920, 1080, 1, "no desktop scale set"},
        {0, nullptr, 96, 2560, 1440, 1, "Xft.dpi 96"},
        {0, nullptr, 191, 2560, 1440, 1, "Xft.dpi 191"},
        {0, nullptr, 192, 2560, 1440, 2, "Xft.dpi 192"},
        {0, nullptr, 288, 3840, 2160, 2, "Xft.dpi 288"},
        {0, "2", 96, 3840, 2160, 2, "GDK_SCALE=2"},
        {0, "1", 192, 3840, 2160, 1, "GDK_SCALE=1"},
        {0, "3", 0, 3840, 2160, 2, "GDK_SCALE=3"},
        // Not a positive whole number: the desktop's resolution decides.
        {0, "1.5", 192, 3840, 2160, 2, "Xft.dpi 192"},
        {0, "", 96, 3840, 2160, 1, "Xft.dpi 96"},
        {0, "0", 0, 3840, 2160, 1, "no desktop scale set"},
        {1, "2", 192, 3840, 2160, 1, "--scale 1"},
        {2, "1", 96, 1280, 1024, 2, "--scale 2"},
        // A screen that cannot hold 1024 x 1024.
        {2, nullptr, 0, 1280, 1023, 1, "--scale 2, but the screen (1280x1023) cannot hold 1024x1024"},
        {0, nullptr, 192, 1023, 1200, 1, "Xft.dpi 192, but the screen (1023x1200) cannot hold 1024x1024"},
    };
    for (const auto& c : cases) {
        const DisplayScale scale =
            chooseDisplayScale({c.requested, c.gdkScale, c.dpi, c.width, c.height}, 512);
        EXPECT_EQ(scale.factor, c.factor) << c.reason;
        EXPECT_EQ(scale.reason, c.reason);
    }
}

} // namespace
