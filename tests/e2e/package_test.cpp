// The Debian package: made by CPack from the build as scripts/package makes
// it (tests/e2e/package.cmake), its contents and control fields read back with dpkg-deb, its files
// checked by the validators of their kinds, and the player unpacked into a
// root of the test's own, run from there: --version, and the album played
// from the read-only pack folder with its log in the user's state folder.
#include "harness.h"
#include "support/demo_album.h"
#include "support/recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <regex>

namespace {

using namespace std::chrono_literals;

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The package that the test package_made made; unpacked once per process.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string arch = e2e::trimmed(e2e::capture("dpkg --print-architecture"));
        package =
            std::filesystem::path(LUMNIKA_PACKAGE_FOLDER) / ("lumnika_" LUMNIKA_VERSION "_" + arch + ".deb");
        if (!std::filesystem::exists(package)) {
            failure = "no " + package.string() + " (made by the test package_made)";
            return;
        }
        folder = e2e::makeTempFolder("lumnika-package");
        root = folder / "root";
        e2e::capture("dpkg-deb -x " + quoted(package) + " " + quoted(root));
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    void SetUp() override { ASSERT_TRUE(failure.empty()) << failure; }

    static inline std::filesystem::path package;
    static inline std::filesystem::path folder;
    static inline std::filesystem::path root;
    static inline std::string failure;
};

TEST_F(DebianPackage, HoldsThePlayerAndItsDesktopFilesUnderUsr)
{
    const std::string contents = e2e::capture("dpkg-deb -c " + quoted(package));
    for (const char* file :
         {"./usr/bin/lumnika", "./usr/share/lumnika/lumnika.pak",
          "./usr/share/icons/hicolor/256x256/apps/lumnika.png",
          "./usr/share/applications/" LUMNIKA_APP_ID ".desktop",
          "./usr/share/metainfo/" LUMNIKA_APP_ID ".metainfo.xml", "./usr/share/man/man1/lumnika.1.gz",
          "./usr/share/doc/lumnika/copyright", "./usr/share/doc/lumnika/changelog.gz"})
        EXPECT_NE(contents.find(std::string(" ") + file + "\n"), std::string::npos) << file << " in\n"
                                                                                    << contents;
    EXPECT_EQ(contents.find("_CPack"), std::string::npos) << "the packaging folder leaked into\n" << contents;
    EXPECT_EQ(contents.find("test"), std::string::npos) << contents;
}

// The version is the one --version prints; the dependencies are the
// libraries the program links, found by dpkg-shlibdeps with their versions.
TEST_F(DebianPackage, ControlFieldsAndComputedDependencies)
{
    const std::string control = e2e::capture("dpkg-deb -f " + quoted(package));
    EXPECT_NE(control.find("\nVersion: " LUMNIKA_VERSION "\n"), std::string::npos) << control;
    EXPECT_NE(control.find("\nPackage: lumnika\n"), std::string::npos) << control;
    const std::string depends = e2e::capture("dpkg-deb -f " + quoted(package) + " Depends");
    for (const char* library : {"libc6 (>=", "libsdl2-2.0-0 (>=", "libmpg123-0 (>=", "libgtk-3-0 (>=",
                                "libboost-thread1.74.0", "libminizip1 (>=", "libgl1"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
}

TEST_F(DebianPackage, FilesPassTheirValidators)
{
    const std::filesystem::path share = root / "usr/share";
    const std::filesystem::path entry = share / "applications" / (LUMNIKA_APP_ID ".desktop");
    EXPECT_EQ(e2e::capture("desktop-file-validate " + quoted(entry) + " 2>&1 && echo valid"), "valid\n");
    std::ifstream entryIn(entry);
    const std::string entryText((std::istreambuf_iterator<char>(entryIn)), {});
    EXPECT_NE(entryText.find("\nExec=\"/usr/bin/lumnika\"\n"), std::string::npos) << entryText;
    EXPECT_NE(entryText.find("\nPath=/usr/share/lumnika\n"), std::string::npos) << entryText;
    EXPECT_NE(entryText.find("\nStartupWMClass=lumnika\n"), std::string::npos) << entryText;

    const std::filesystem::path metainfo = share / "metainfo" / (LUMNIKA_APP_ID ".metainfo.xml");
    std::ifstream metainfoIn(metainfo);
    const std::string metainfoText((std::istreambuf_iterator<char>(metainfoIn)), {});
    EXPECT_NE(metainfoText.find("<id>" LUMNIKA_APP_ID "</id>"), std::string::npos) << metainfoText;
    EXPECT_NE(metainfoText.find("<launchable type=\"desktop-id\">" LUMNIKA_APP_ID ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfoText.find("<release version=\"" LUMNIKA_VERSION "\""), std::string::npos);
    EXPECT_EQ(e2e::capture("appstreamcli validate --pedantic --no-net " + quoted(metainfo) +
                           " 2>&1 >/dev/null; echo $?"),
              "0\n");

    const std::filesystem::path manual = share / "man/man1/lumnika.1.gz";
    EXPECT_EQ(e2e::capture("mandoc -T lint -W all " + quoted(manual) + " 2>&1; echo $?"), "0\n");
    const std::string page = e2e::capture("MANWIDTH=80 man --warnings -l " + quoted(manual) + " 2>&1");
    for (const char* section : {"SYNOPSIS", "ENVIRONMENT", "FILES", "SDL_AUDIODRIVER", "--version", "Escape",
                                "/usr/share/lumnika/lumnika.pak", "XDG_STATE_HOME/lumnika/coredump",
                                "--scale", "EXIT STATUS", "XDG_CACHE_HOME"})
        EXPECT_NE(page.find(section), std::string::npos) << section << " in\n" << page;
    EXPECT_EQ(page.find("warning"), std::string::npos) << page;

    // Errors fail, and so does a missing hardening flag (an informational
    // tag); warnings are allowed, and printed so the log shows them.
    const std::string report = e2e::capture("lintian -I --no-tag-display-limit " + quoted(package) + " 2>&1");
    std::cout << "lintian:\n" << report;
    EXPECT_FALSE(std::regex_search(report, std::regex("^E: ", std::regex::multiline))) << report;
    EXPECT_EQ(report.find(" hardening-"), std::string::npos) << report;
}

TEST_F(DebianPackage, UnpackedPlayerPrintsItsVersion)
{
    EXPECT_EQ(e2e::capture(quoted(root / "usr/bin/lumnika") + " --version"), "lumnika " LUMNIKA_VERSION "\n");
}

// As installed, the pack's folder cannot be written: it is mounted read-only
// for the player (a private mount, so root is held to it too), the album is
// the one remembered in the fixture home, and -d writes the whole log to the
// state folder, which standard error names once.
TEST_F(DebianPackage, PlaysFromTheReadOnlyPackFolderAndLogsToTheStateFolder)
{
    if (e2e::capture("unshare --map-root-user --mount true 2>&1 && echo yes") != "yes\n")
        GTEST_SKIP() << "no private mounts here (unshare): the pack folder cannot be made read-only";
    const std::filesystem::path packFolder = root / "usr/share/lumnika";
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player({.arguments = {"--map-root-user", "--mount", "sh", "-c",
                                      "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" "
                                      "&& cd \"$1\" && exec \"$2\" -d",
                                      "sh", packFolder.string(), (root / "usr/bin/lumnika").string()},
                        .display = &display,
                        .linkPack = false,
                        .albumSeconds = 0,
                        .program = e2e::trimmed(e2e::capture("command -v unshare")),
                        .runIn = packFolder});
    player.rememberAlbumFolder(demoAlbum(10));
    player.start();

    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty()) << player.output();
    const std::filesystem::path stateLog = player.workDir() / "state/lumnika/coredump";
    const auto deadline = e2e::Clock::now() + 20s;
    auto logText = [&] {
        std::ifstream in(stateLog);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    while (logText().find("Window: timeline started") == std::string::npos && e2e::Clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_NE(logText().find("  -  Window: timeline started"), std::string::npos) << logText();
    EXPECT_NE(logText().find("     Dravik debug console"), std::string::npos);
    std::this_thread::sleep_for(2s);
    EXPECT_GT(lastHalfSecondLevel(player.workDir() / "audio.raw"), 0.01) << "nothing plays";

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    EXPECT_FALSE(std::filesystem::exists(packFolder / "coredump"));
    const auto mode = std::filesystem::status(stateLog.parent_path()).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    const std::string said = player.output();
    const std::string line = "it goes to \"" + stateLog.string() + "\"";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
}

} // namespace
