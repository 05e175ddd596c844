#include "support/demo_album.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path demoAlbum(int seconds)
{
    const fs::path album =
        fs::path(LUMNIKA_BINARY_DIR) / "tests" / ("demo-album-" + std::to_string(seconds) + "s");
    if (fs::exists(album / ".complete"))
        return album;
    // Made aside and renamed into place, so that a process that finds the
    // folder finds it whole; when two make it at once, one rename wins.
    const fs::path partial = album.string() + ".partial-" + std::to_string(getpid());
    fs::create_directories(partial);
    const std::string command = std::string("\"") + LUMNIKA_BINARY_DIR + "/tools/demo-album\" --out \"" +
                                partial.string() + "\" --seconds " + std::to_string(seconds) +
                                " >/dev/null 2>&1";
    std::error_code ignored;
    if (std::system(command.c_str()) == 0) {
        std::ofstream(partial / ".complete").put('\n');
        fs::rename(partial, album, ignored);
    }
    fs::remove_all(partial, ignored);
    return fs::exists(album / ".complete") ? album : fs::path{};
}
