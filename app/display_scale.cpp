/*
 * Settles the window's pixel scale from the settings it is given, without asking the system
 * itself. desktopScale takes the first source that has an answer, and chooseDisplayScale then
 * tests that answer against the screen.
 */
#include "app/display_scale.h"

#include <cstdlib>

namespace {

constexpr int DenseTextResolution = 192;

// GDK_SCALE as a factor: 1 or 2, or 0 when it is not a positive integer.
int gdkFactor(const char* value)
{
    if (value == nullptr || *value == '\0')
        return 0;
    char* end = nullptr;
    const long factor = std::strtol(value, &end, 10);
    // Text after the number refuses the whole value, so "1.5" gives 0 and the next source is
    // asked.
    if (*end != '\0' || factor < 1)
        return 0;
    return factor >= 2 ? 2 : 1;
}

DisplayScale desktopScale(const ScaleSettings& settings)
{
    if (settings.requested != 0)
        return {settings.requested, "--scale " + std::to_string(settings.requested)};
    // A GDK_SCALE of 1 is an answer too: Xft.dpi is then not looked at.
    if (const int factor = gdkFactor(settings.gdkScale); factor != 0)
        return {factor, std::string("GDK_SCALE=") + settings.gdkScale};
    if (settings.textResolution > 0)
        return {settings.textResolution >= DenseTextResolution ? 2 : 1,
                "Xft.dpi " + std::to_string(settings.textResolution)};
    return {1, "no desktop scale set"};
}

} // namespace

DisplayScale chooseDisplayScale(const ScaleSettings& settings, int windowSize)
{
    DisplayScale scale = desktopScale(settings);
    const int size = windowSize * scale.factor;
    // Overrules even --scale 2: a 512 window needs 1024 each way, so a 1366 x 768 screen falls
    // back to 1. Factor 1 is not tested.
    if (scale.factor > 1 && (settings.screenWidth < size || settings.screenHeight < size)) {
        scale.reason += ", but the screen (" + std::to_string(settings.screenWidth) + "x" +
                        std::to_string(settings.screenHeight) + ") cannot hold " + std::to_string(size) +
                        "x" + std::to_string(size);
        scale.factor = 1;
    }
    return scale;
}
