/*
 * Works out where the pack, the log and the cover picture belong and keeps the answer for the
 * whole program. findInstalledPlaces only looks and returns its result; decideInstalledPlaces
 * stores it, and installedPlaces hands it out from then on. It has to be stored before the first
 * reader that needs it, since earlier readers get the default.
 */
#include "app/installed_places.h"

#include "base/state_folder.h"
#include "base/user_folders.h"

#include <cstdio>
#include <system_error>

namespace {

constexpr const char* PackFileName = "lumnika.pak";
constexpr const char* LogFileName = "coredump";
// With the version in its name, another version of the player makes its own picture.
constexpr const char* CoverFileName = "cover-" LUMNIKA_VERSION ".png";

bool isFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Compares the folders themselves and not their spelling, so a path through a link still matches.
// A folder that cannot be looked at counts as different.
bool sameFolder(const std::filesystem::path& one, const std::filesystem::path& other)
{
    std::error_code error;
    return std::filesystem::equivalent(one, other, error);
}

std::filesystem::path workingFolder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : folder;
}

// Built at first use, so it can be read however early it is asked for.
InstalledPlaces& decidedPlaces()
{
    static InstalledPlaces places{.pack = PackFileName};
    return places;
}

} // namespace

void decideInstalledPlaces(InstalledPlaces places) { decidedPlaces() = std::move(places); }

const InstalledPlaces& installedPlaces() { return decidedPlaces(); }

std::filesystem::path runningProgram()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

std::filesystem::path installedDataFolder(const std::filesystem::path& program)
{
    if (program.empty())
        return {};
    std::error_code error;
    // Links are followed first, so the data folder is sought beside the real program:
    // /usr/bin/lumnika gives /usr/share/lumnika. If that fails, the path is used as given.
    const std::filesystem::path real = std::filesystem::weakly_canonical(program, error);
    return (error ? program : real).parent_path().parent_path() / "share" / "lumnika";
}

InstalledPlaces findInstalledPlaces(const std::filesystem::path& program)
{
    InstalledPlaces places;
    const std::filesystem::path dataFolder = installedDataFolder(program);
    // The working folder wins over the install. The name stays relative, so it holds only while
    // the working folder does not change.
    if (isFile(PackFileName)) {
        places.pack = PackFileName;
        // A player started inside its own data folder finds the pack here, yet still counts as
        // installed, so that its log stays out of that folder.
        places.packInstalled = !dataFolder.empty() && sameFolder(workingFolder(), dataFolder);
    } else if (!dataFolder.empty() && isFile(dataFolder / PackFileName)) {
        places.pack = dataFolder / PackFileName;
        places.packInstalled = true;
    } else {
        places.pack = PackFileName;
        std::string where = "\"" + workingFolder().string() + "\"";
        if (!dataFolder.empty())
            where += " or in \"" + dataFolder.string() + "\"";
        std::fprintf(stderr, "lumnika: no %s in %s; the window shows no pictures\n", PackFileName,
                     where.c_str());
    }
    // Without a state folder logFile stays empty, and the log keeps its usual name.
    if (const std::filesystem::path state = stateFolder(); places.packInstalled && !state.empty()) {
        places.logFile = state / LogFileName;
        places.logNote = "the log is not written under the installed \"" + dataFolder.string() +
                         "\"; it goes to \"" + places.logFile.string() + "\"";
    }
    if (const std::filesystem::path cache = cacheFolder(); !cache.empty())
        places.coverPicture = cache / CoverFileName;
    return places;
}
