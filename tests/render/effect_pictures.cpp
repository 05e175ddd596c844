/*
 * Serves pictures to the effects from memory and reads back what they log. A shelf mounted once in
 * the resource manager holds the file contents, and replace, remove and damage edit its maps, so a
 * change shows the next time an entry is opened. LogWatch notes the log's size when built and
 * later reads from that offset.
 */
#include "effect_pictures.h"

#include "archive/archive.h"
#include "archive/memory_stream.h"
#include "archive/resource_manager.h"
#include "base/debug_console.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <set>

bool rgbMatch(D3DCOLOR a, D3DCOLOR b, int maxDifference)
{
    // With both alphas forced to 255 they cannot differ, so 0x00FFFFFF and 0xFFFFFFFF match even
    // at maxDifference 0.
    return colorMatch(a | 0xFF000000, b | 0xFF000000, maxDifference);
}

Image imageOf(int width, int height, const std::function<std::uint32_t(int, int)>& colourAt)
{
    Image image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[static_cast<std::size_t>(y) * width + x] = colourAt(x, y);
    return image;
}

Image filled(D3DCOLOR colour)
{
    return imageOf(4, 4, [colour](int, int) { return colour; });
}

std::vector<BYTE> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An archive whose entries are the pictures of pack/data and the effect
// files of pack/fx, each served from memory, or not at all once removed.
class TestPictures::Shelf : public Archive {
public:
    Shelf()
    {
        for (const std::string folder : {"data", "fx"})
            for (const auto& file : std::filesystem::directory_iterator(
                     std::filesystem::path(LUMNIKA_SOURCE_DIR) / "pack" / folder)) {
                const std::string name = folder + "/" + file.path().filename().string();
                entries.push_back(
                    new ArchiveEntry(std::u16string(name.begin(), name.end()), unz_file_info{}, name));
            }
    }

    void restock()
    {
        // Clearing both maps first undoes every earlier replace, remove and damage, including
        // contents added under paths the pack does not list.
        contents.clear();
        damaged.clear();
        for (const ArchiveEntry* entry : entries)
            contents[entry->wideName] =
                readFile(std::filesystem::path(LUMNIKA_SOURCE_DIR) / "pack" / entry->name);
    }

    Stream* openEntry(const ArchiveEntry* entry) override
    {
        // Checked before the contents, so a damaged path stays damaged even if it is replaced
        // afterwards; only restock lifts it.
        if (damaged.count(entry->wideName) != 0) {
            DebugConsole::instance().error("TestPictures: %s: damaged", entry->name.c_str());
            return nullptr;
        }
        const auto found = contents.find(entry->wideName);
        // A path never stocked has no key, while a removed one has a key with nullopt. An empty
        // file is neither and still gets a stream.
        if (found == contents.end() || !found->second)
            return nullptr;
        return new MemoryStream(found->second->data(), static_cast<std::uint32_t>(found->second->size()));
    }

    std::map<std::u16string, std::optional<std::vector<BYTE>>> contents;
    std::set<std::u16string> damaged;
};

TestPictures& TestPictures::use()
{
    // The initializer runs once per process, so the shelf is mounted once, but restock runs on
    // each call. Calling use again therefore also resets the pictures for holders of an earlier
    // reference.
    static TestPictures pictures = [] {
        auto* shelf = new Shelf;
        ResourceManager::instance()->mount(shelf);
        return TestPictures(shelf);
    }();
    pictures.shelf->restock();
    return pictures;
}

void TestPictures::replace(const std::u16string& path, std::vector<BYTE> bytes)
{
    shelf->contents[path] = std::move(bytes);
}

void TestPictures::remove(const std::u16string& path) { shelf->contents[path] = std::nullopt; }

void TestPictures::damage(const std::u16string& path) { shelf->damaged.insert(path); }

namespace {

// The log file this process has open, if it has written one yet.
std::filesystem::path openLog()
{
    std::error_code error;
    // Each link here points to a file the process has open, which finds the log whatever folder it
    // is in.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
        if (!error && target.filename() == "coredump")
            return target;
    }
    return {};
}

} // namespace

LogWatch::LogWatch() : path(openLog())
{
    std::error_code error;
    if (!path.empty())
        start = std::filesystem::file_size(path, error);
}

std::vector<std::string> LogWatch::newLines() const
{
    // A log first opened after construction is new from its first line.
    const std::filesystem::path now = openLog();
    std::ifstream file(now, std::ios::binary);
    // The offset belongs only to the file it was measured on. With no log at either moment both
    // paths are empty, the open fails and no lines result.
    if (now == path)
        file.seekg(static_cast<std::streamoff>(start));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

bool LogWatch::saw(const std::string& text) const { return !linesWith(text).empty(); }

std::vector<std::string> LogWatch::linesWith(const std::string& text) const
{
    std::vector<std::string> found;
    // newLines rereads the file into a fresh vector, so moving lines out is harmless and repeated
    // queries see the same lines again.
    for (std::string& line : newLines())
        if (line.find(text) != std::string::npos)
            found.push_back(std::move(line));
    return found;
}
