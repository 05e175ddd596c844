// What the sound layer's fuzz targets share: the input written to a file
// under each ending a music file may have, since the layer reads files, never
// memory. The files live in a folder made once per process and removed at
// its exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace sound_fuzz {

inline const char* const kEndings[] = {"mp3", "flac", "ogg", "opus"};

// A folder of its own, removed with its files when the process ends.
struct InputFolder {
    InputFolder() : path((std::filesystem::temp_directory_path() / "lumnika-fuzz-XXXXXX").string())
    {
        if (!::mkdtemp(path.data()))
            std::abort();
    }
    ~InputFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

inline const std::string& inputFolder()
{
    static const InputFolder folder;
    return folder.path;
}

// Writes the input to <folder>/input.<ending> and returns that path.
inline std::string writeInput(const char* ending, const std::uint8_t* data, std::size_t size)
{
    const std::string path = inputFolder() + "/input." + ending;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

} // namespace sound_fuzz
