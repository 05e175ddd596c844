#pragma once
// What the effect render tests share: the pictures the effects ask the
// resource manager for, which a test may take away or replace; pictures
// whose texels are known exactly; and the log lines an action wrote.

#include "support/dds_picture.h"
#include "support/device_fixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// True when the red, green and blue channels differ by at most maxDifference;
// alpha is not compared (a blended back buffer's alpha means nothing).
bool rgbMatch(D3DCOLOR a, D3DCOLOR b, int maxDifference);

Image imageOf(int width, int height, const std::function<std::uint32_t(int, int)>& colourAt);
Image filled(D3DCOLOR colour);

std::vector<BYTE> readFile(const std::filesystem::path& path);

// The pictures of pack/data and the effect files of pack/fx as the
// program-wide resource manager hands them out. Mounted in front of everything else on first use; every use
// starts again from the pack's own pictures.
class TestPictures {
public:
    static TestPictures& use();

    void replace(const std::u16string& path, std::vector<BYTE> bytes);
    void remove(const std::u16string& path);
    // The entry then fails to open as a damaged pack entry does: a line in
    // the log ("TestPictures: <path>: damaged") and no stream.
    void damage(const std::u16string& path);

private:
    class Shelf;
    explicit TestPictures(Shelf* mounted) : shelf(mounted) {}
    Shelf* shelf; // owned by the resource manager
};

// The log lines written from construction on, wherever the log file is.
class LogWatch {
public:
    LogWatch();
    std::vector<std::string> newLines() const;
    // True when a new line contains the text.
    bool saw(const std::string& text) const;
    // The new lines that contain the text, in the order written.
    std::vector<std::string> linesWith(const std::string& text) const;

private:
    std::filesystem::path path;
    std::uintmax_t start = 0;
};
