#include "support/demo_album.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The tool's output for `arguments` in the folder `name` of the build, made
// once and shared after that.
fs::path madeOnce(const std::string& name, const std::string& arguments)
{
    const fs::path album = fs::path(LUMNIKA_BINARY_DIR) / "tests" / name;
    if (fs::exists(album / ".complete"))
        return album;
    // Made aside and renamed into place, so that a process that finds the
    // folder finds it whole; when two make it at once, one rename wins.
    const fs::path partial = album.string() + ".partial-" + std::to_string(getpid());
    fs::create_directories(partial);
    const std::string command = std::string("\"") + LUMNIKA_BINARY_DIR + "/tools/demo-album\" --out \"" +
                                partial.string() + "\" " + arguments + " >/dev/null 2>&1";
    std::error_code ignored;
    if (std::system(command.c_str()) == 0) {
        std::ofstream(partial / ".complete").put('\n');
        fs::rename(partial, album, ignored);
    }
    fs::remove_all(partial, ignored);
    return fs::exists(album / ".complete") ? album : fs::path{};
}

} // namespace

fs::path demoAlbum(int seconds)
{
    return madeOnce("demo-album-" + std::to_string(seconds) + "s", "--seconds " + std::to_string(seconds));
}

fs::path toneAlbum(int seconds, int hz)
{
    return madeOnce("tone-album-" + std::to_string(seconds) + "s-" + std::to_string(hz) + "hz",
                    "--seconds " + std::to_string(seconds) + " --tone " + std::to_string(hz));
}
