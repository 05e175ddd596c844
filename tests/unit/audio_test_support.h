#pragma once
// Shared pieces of the audio tests: a temporary working directory, empty or
// real track files, and dialogs that answer from a script.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/dialogs.h"
#include "support/temp_folder.h"

namespace audiotest {

namespace fs = std::filesystem;

// Makes a fresh folder, changes into it, and goes back and removes it at
// the end of the test. The user's configuration (XDG_CONFIG_HOME) is its
// "config" folder and the home folder (HOME) its "home" folder meanwhile,
// so no test reads or writes the real ones, nor finds the user's music.
class TemporaryWorkingDirectory {
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();
    const fs::path& path() const { return folder.path(); }

private:
    fs::path previous;
    TempFolder folder;
    std::optional<std::string> previousConfigHome;
    std::optional<std::string> previousHome;
};

// Writes `bytes` (empty by default) to the file, creating its folders.
void writeFile(const fs::path& file, const std::string& bytes = "");

// The table file names of tracks first..last (1-based, inclusive).
std::vector<std::string> trackNames(int first = 1, int last = 13);

// Answers the warning box and the file dialog as a user would, in order,
// and keeps what each prompt showed.
class ScriptedDialogs final : public Dialogs {
public:
    struct FilePrompt {
        std::string description; // the first filter pair
        std::string pattern;
        std::string initialDir;
        std::string shownFile; // what the file-name box held at first
    };

    // Answers for the warning box: true = Retry. None left = Cancel.
    std::deque<bool> retryAnswers;
    // Answers for the file dialog: a path, or nullopt for a closed dialog.
    // None left = closed.
    std::deque<std::optional<std::string>> fileAnswers;

    int warningBoxes = 0;
    std::u16string lastText;
    std::u16string lastCaption;
    std::vector<FilePrompt> filePrompts;

    bool askRetry(HWND owner, const std::u16string& text, const std::u16string& caption) override;
    bool chooseFile(OpenFileRequest& request) override;
};

} // namespace audiotest
