/*
 * Gives the audio tests a private place on disk and dialogs that need no user. The directory
 * object swaps process-wide state, the current path and two environment variables, and its
 * destructor puts it back. The scripted dialogs take answers from the front of their queues and
 * log what was asked; an empty queue counts as a refusal.
 */
#include "audio_test_support.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "audio/track_table.h"

namespace audiotest {

TemporaryWorkingDirectory::TemporaryWorkingDirectory() : previous(fs::current_path()), folder("lumnika-audio")
{
    fs::current_path(folder.path());
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"))
        previousConfigHome = configHome;
    setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    if (const char* home = std::getenv("HOME"))
        previousHome = home;
    setenv("HOME", (folder.path() / "home").c_str(), 1);
}

namespace {

void restore(const char* name, const std::optional<std::string>& value)
{
    // An empty optional means the variable was not set before, so it is removed, not set to "".
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    restore("XDG_CONFIG_HOME", previousConfigHome);
    restore("HOME", previousHome);
    // Members are destroyed after this body, so the process has left the folder before it is
    // removed.
    fs::current_path(previous);
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> trackNames(int first, int last)
{
    std::vector<std::string> names;
    for (int track = first; track <= last; ++track)
        names.push_back(trackTable[track - 1].fileName);
    return names;
}

bool ScriptedDialogs::askRetry(HWND, const std::u16string& text, const std::u16string& caption)
{
    ++warningBoxes;
    lastText = text;
    lastCaption = caption;
    if (retryAnswers.empty())
        return false;
    bool retry = retryAnswers.front();
    retryAnswers.pop_front();
    return retry;
}

bool ScriptedDialogs::chooseFile(OpenFileRequest& request)
{
    FilePrompt prompt;
    if (request.filter) {
        prompt.description = request.filter;
        // The filter is two strings back to back: for "Tonac\0*.mp3" the pattern starts at offset
        // 5 + 1 = 6.
        prompt.pattern = request.filter + std::strlen(request.filter) + 1;
    }
    prompt.initialDir = request.initialDir;
    prompt.shownFile = request.file;
    // Recorded before the answer is looked at, so a closed dialog counts too.
    filePrompts.push_back(prompt);

    if (fileAnswers.empty())
        return false;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer)
        return false;
    request.file = *answer;
    return true;
}

} // namespace audiotest
