// The installed player: `cmake --install` into a prefix of the test's own,
// the desktop entry checked by the desktop's own validator, and the entry's
// command run the way the entry says, with the album remembered from an
// earlier run.
#include "harness.h"
#include "support/demo_album.h"
#include "support/recording.h"

#include <gtest/gtest.h>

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

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    EXPECT_FALSE(std::filesystem::exists(player.logPath())) << "an error was logged";
}

} // namespace
