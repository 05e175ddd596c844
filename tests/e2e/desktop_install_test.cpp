// The installed player: `cmake --install` into a prefix of the test's own,
// the desktop entry checked by the desktop's own validator, and the entry's
// command run the way the entry says, with the album remembered from an
// earlier run.
#include "harness.h"
#include "session_bus.h"
#include "support/demo_album.h"
#include "support/pictures.h"
#include "support/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

using namespace std::chrono_literals;

std::map<std::string, std::string> entryKeys(const std::filesystem::path& entry)
{
    std::map<std::string, std::string> keys;
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// Width and height from a PNG's header; 0 when it is no PNG.
std::pair<int, int> pngSize(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || std::string(reinterpret_cast<char*>(header) + 1, 3) != "PNG")
        return {0, 0};
    auto number = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {number(16), number(20)};
}

// Whether the process has the file open.
bool holdsOpen(pid_t process, const std::filesystem::path& file)
{
    std::error_code error;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error))
        if (std::filesystem::read_symlink(fd.path(), error) == file)
            return true;
    return false;
}

class InstalledPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefix = e2e::makeTempFolder("lumnika-prefix");
        const std::string install =
            e2e::capture("'" LUMNIKA_CMAKE "' --install '" LUMNIKA_BINARY_DIR "' --prefix '" +
                         prefix.string() + "' 2>&1 && echo installed");
        ASSERT_NE(install.find("installed"), std::string::npos) << install;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(prefix, ignored);
    }

    std::filesystem::path prefix;
};

TEST_F(InstalledPlayer, PutsEachFileWhereTheDesktopLooks)
{
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "bin/lumnika"));
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "share/lumnika/lumnika.pak"));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(prefix / "share/icons/hicolor" / dimensions / "apps/lumnika.png"),
                  std::make_pair(size, size))
            << dimensions;
    }
    const std::filesystem::path entry = prefix / "share/applications/" LUMNIKA_APP_ID ".desktop";
    EXPECT_EQ(e2e::capture("desktop-file-validate '" + entry.string() + "' 2>&1 && echo valid"), "valid\n");
    auto keys = entryKeys(entry);
    EXPECT_EQ(keys["Exec"], "\"" + (prefix / "bin/lumnika").string() + "\"");
    EXPECT_EQ(keys["Path"], (prefix / "share/lumnika").string());
    EXPECT_EQ(keys["Icon"], "lumnika");
}

// What a picture's alpha is on average (0 transparent, 1 opaque), as
// ImageMagick reads the file; -1 when it cannot.
double meanAlpha(const std::filesystem::path& picture)
{
    const std::string mean =
        e2e::capture("convert '" + picture.string() + "' -alpha extract -format '%[fx:mean]' info: 2>&1");
    char* end = nullptr;
    const double value = std::strtod(mean.c_str(), &end);
    return end != mean.c_str() ? value : -1.0;
}

// The path a file:// address names; empty for another address.
std::filesystem::path pathOfFileUrl(const std::string& metadata)
{
    const std::string key = "'mpris:artUrl': <'file://";
    const std::size_t start = metadata.find(key);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + key.size() - 1;
    return metadata.substr(from, metadata.find('\'', from) - from);
}

// Typed in a terminal from a folder that holds no pack, with the album in
// the music folder: the installed pack, the album found, the log in the
// state folder and nothing written in the working folder or the install;
// the desktop's media widget shows the cover in the window's shape and the
// track's title with its Polish letters.
TEST_F(InstalledPlayer, TypedAnywhereItFindsItsPackAndTheAlbumAndShowsTheCoverToTheDesktop)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::SessionBus bus;
    ASSERT_TRUE(bus.ok()) << "no session bus could be started";
    e2e::Player player({.arguments = {"-d"},
                        .display = &display,
                        .linkPack = false,
                        .albumSeconds = 0,
                        .environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}},
                        .program = (prefix / "bin/lumnika").string()});
    const std::filesystem::path music = player.workDir() / "home/Music/Kestrava  (2006)  Lumnika";
    std::filesystem::create_directories(music);
    for (const auto& track : std::filesystem::directory_iterator(demoAlbum(10)))
        std::filesystem::copy_file(track.path(), music / track.path().filename());
    player.start();
    ASSERT_TRUE(bus.waitForName(e2e::PlayerBusName)) << player.output();

    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty()) << player.output();
    std::this_thread::sleep_for(2s);
    EXPECT_GT(display.shape(window).size(), 1u) << "the window is not cut to its outline";
    EXPECT_GT(lastHalfSecondLevel(player.workDir() / "audio.raw"), 0.01) << "nothing plays";
    EXPECT_EQ(display.findWindow("Trzeci", 1s), "") << "the album prompt came up";
    EXPECT_TRUE(holdsOpen(player.processId(), prefix / "share/lumnika/lumnika.pak"));

    const std::string metadata = bus.playerProperty("Metadata");
    EXPECT_NE(metadata.find("'xesam:title': <'Ślad'>"), std::string::npos) << metadata;
    const std::filesystem::path cover = pathOfFileUrl(metadata);
    EXPECT_EQ(cover.parent_path(), player.workDir() / "cache/lumnika") << metadata;
    EXPECT_EQ(pngSize(cover), std::make_pair(512, 512));
    const std::vector<bool>& mask = referenceMask();
    const double opaque = static_cast<double>(std::count(mask.begin(), mask.end(), true)) / mask.size();
    EXPECT_NEAR(meanAlpha(cover), opaque, 0.01) << "the cover's transparency is not the window's outline";

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    std::ifstream log(player.workDir() / "state/lumnika/coredump");
    const std::string logged((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(logged.find("  -  Window: timeline started"), std::string::npos) << logged;
    EXPECT_FALSE(std::filesystem::exists(player.workDir() / "coredump"));

    // Run in the install's own folder, which this user may write (as root
    // may /usr/share), the log still goes to the state folder.
    e2e::Player inside({.arguments = {"-d"},
                        .linkPack = false,
                        .albumSeconds = 0,
                        .program = (prefix / "bin/lumnika").string(),
                        .runIn = prefix / "share/lumnika"});
    inside.start();
    EXPECT_EQ(inside.waitForExit(), 1) << inside.output();
    EXPECT_FALSE(std::filesystem::exists(prefix / "share/lumnika/coredump"));
    EXPECT_TRUE(std::filesystem::exists(inside.workDir() / "state/lumnika/coredump")) << inside.output();
}

// Started from its entry, the player runs in the pack's folder and holds
// the installed pack; the album folder kept from an earlier run plays at
// once, with no prompt.
TEST_F(InstalledPlayer, TheEntrysCommandFindsThePackAndARememberedAlbumPlaysWithoutAPrompt)
{
    auto keys = entryKeys(prefix / "share/applications/" LUMNIKA_APP_ID ".desktop");
    std::string program = keys["Exec"];
    ASSERT_GE(program.size(), 2u);
    program = program.substr(1, program.size() - 2); // the quotes
    ASSERT_EQ(program.find(' '), std::string::npos) << "the entry's command takes no arguments";

    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player({.display = &display,
                        .linkPack = false,
                        .albumSeconds = 0,
                        .program = program,
                        .runIn = keys["Path"]});
    player.rememberAlbumFolder(demoAlbum(10));
    player.start();

    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty()) << player.output();
    std::this_thread::sleep_for(2s);
    EXPECT_GT(lastHalfSecondLevel(player.workDir() / "audio.raw"), 0.01) << "nothing plays";
    EXPECT_EQ(display.findWindow("Trzeci", 1s), "") << "the album prompt came up";
    EXPECT_TRUE(holdsOpen(player.processId(), prefix / "share/lumnika/lumnika.pak"));
    // The desktop matches the window to its entry by the window's class.
    EXPECT_EQ(display.run("xprop -id " + window + " WM_CLASS"),
              "WM_CLASS(STRING) = \"lumnika\", \"" + keys["StartupWMClass"] + "\"\n");

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    EXPECT_FALSE(std::filesystem::exists(player.logPath())) << "an error was logged";
}

} // namespace
