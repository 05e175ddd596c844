#pragma once
// Temporary folders for tests and the end-to-end harness: each one new and
// empty, under the system's temporary folder ($TMPDIR, else /tmp).

#include <filesystem>
#include <string>

// Makes <temporary folder>/<prefix>-XXXXXX and returns it; an empty path
// when it cannot be made. Whoever asks removes it.
std::filesystem::path makeTempFolder(const std::string& prefix);

// A folder made as above, removed with everything in it when the object
// goes; throws when it cannot be made, which fails the test.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "lumnika-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};
