// Prints what finding the album costs at start-up when the listener's music
// folder holds many files: the whole search the player makes before any
// prompt (the desktop's music folder asked for included), with the album in
// that folder under other names and with no album at all. Beside it, as the
// floor, one plain walk that reads every entry of the same folders once, in
// the same run. The folder's entries are in the system's cache (each run is
// preceded by one unmeasured run).
//
//   bench-album-search [files]      (default 10000) [runs] (default 9)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "audio/track_locator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Never asked: the search is measured up to the prompt.
class NoDialogs final : public Dialogs {
public:
    bool askRetry(HWND, const std::u16string&, const std::u16string&) override { return false; }
    bool chooseFile(OpenFileRequest&) override { return false; }
};

const char* const OwnNames[] = {
    "01 - Ślad",  "02 - Dym, nad rzeką", "03 - Kręg",          "04 - Miasto szkła",   "05 - Lumnika",
    "06 - Tonąć", "07 - Mirta",          "08 - Ante Umbram",   "09 - Melodia umowna", "10 - Rusty Harbor",
    "11 - Pióra", "12 - Bębenek",        "13 - Ostatni dźwięk"};

void touch(const fs::path& file) { std::ofstream(file, std::ios::binary).put('\0'); }

// Artists, each with albums of twelve numbered tracks and a cover, until
// `files` files are made.
void makeCollection(const fs::path& music, int files)
{
    int made = 0;
    for (int artist = 0; made < files; ++artist) {
        for (int album = 0; album < 5 && made < files; ++album) {
            const fs::path folder =
                music / ("Artist " + std::to_string(artist)) / ("Album " + std::to_string(album));
            fs::create_directories(folder);
            touch(folder / "cover.jpg");
            ++made;
            for (int track = 1; track <= 12 && made < files; ++track, ++made)
                touch(folder / ((track < 10 ? "0" : "") + std::to_string(track) + " - Song " +
                                std::to_string(track) + ".mp3"));
        }
    }
}

int plainWalk(const fs::path& folder)
{
    int entries = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
        ++entries;
        if (entry->d_type == DT_DIR && entry->d_name[0] != '.')
            folders.push_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : folders)
        entries += plainWalk(folder / name);
    return entries;
}

double medianMs(int runs, const std::function<void()>& work)
{
    work();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const fs::path root = fs::temp_directory_path() / ("lumnika-search-bench-" + std::to_string(::getpid()));
    const fs::path music = root / "home/Music";
    makeCollection(music, files);
    fs::create_directories(root / "player");
    fs::current_path(root / "player");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);

    NoDialogs dialogs;
    std::size_t found = 0;
    const auto search = [&] { found = TrackLocator(dialogs, nullptr).pathsKnownWithoutAsking().size(); };
    int walked = 0;
    const double floorMs = medianMs(runs, [&] { walked = plainWalk(music); });
    const double absentMs = medianMs(runs, search);
    const std::size_t foundWhenAbsent = found;

    const fs::path album = music / "Kestrava" / "Lumnika (2006)";
    fs::create_directories(album);
    for (const char* name : OwnNames)
        touch(album / (std::string(name) + ".flac"));
    const double presentMs = medianMs(runs, search);
    const std::size_t foundWhenPresent = found;

    // Huge files named like tracks beside it, whose tags the search reads:
    // sparse gigabytes of nothing.
    for (const char* name : {"Track01.mp3", "01 - Slad.flac"}) {
        touch(music / "Kestrava" / name);
        fs::resize_file(music / "Kestrava" / name, 1ull << 30);
    }
    const double hugeMs = medianMs(runs, search);

    std::printf("music folder: %d files, %d entries in all (medians of %d runs, entries cached)\n",
                files + 13, walked, runs);
    std::printf("  plain walk of every entry (floor)      %8.2f ms\n", floorMs);
    std::printf("  search, album there as FLAC, renamed   %8.2f ms  (%.2f x floor), %zu tracks found\n",
                presentMs, presentMs / floorMs, foundWhenPresent);
    std::printf("  search, album there, beside two 1 GB   %8.2f ms  (%+.2f ms), %zu tracks found\n"
                "    files named like tracks\n",
                hugeMs, hugeMs - presentMs, found);
    std::printf("  search, no album (bound reached)       %8.2f ms  (%.2f x floor), %zu tracks found\n",
                absentMs, absentMs / floorMs, foundWhenAbsent);
    std::error_code ignored;
    fs::current_path(root.parent_path(), ignored);
    fs::remove_all(root, ignored);
    return 0;
}
