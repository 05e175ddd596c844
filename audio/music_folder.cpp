/*
 * Finds the music folder by running xdg-user-dir as a child process and reading its first line
 * through a pipe, with Music under HOME as the fallback. A failure to run the command ends up as
 * an empty string, which leads to that fallback.
 */
#include "audio/music_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace {

// What the command prints on its first line; empty when it cannot be run.
std::string firstLineOfOutput(const char* program, const char* argument)
{
    int pipeEnds[2];
    // O_CLOEXEC keeps the child from inheriting either end; the copy made by adddup2 lacks the
    // flag and stays open as its stdout.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* const arguments[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t child = 0;
    const bool started = posix_spawnp(&child, program, &actions, nullptr, arguments, environ) == 0;
    // The parent's write end is closed before reading, or read would never report end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);

    std::string output;
    char buffer[512];
    ssize_t n = 0;
    while (started && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        // The size is tested before appending, so output holds at most 4096 + 512 bytes.
        if (n < 0 || output.size() > 4096)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (started) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return output.substr(0, output.find('\n'));
}

std::string withSlash(std::string folder)
{
    // An empty name stays empty; a slash added to it would name the root folder and pass for an
    // answer.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string desktopMusicFolder()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return {};
    const std::string homeFolder = withSlash(home);
    // The command names the home folder itself when no music folder is set.
    const std::string named = withSlash(firstLineOfOutput("xdg-user-dir", "MUSIC"));
    // Both sides end in a slash, so "/home/a" and "/home/a/" count as the same folder.
    if (!named.empty() && named[0] == '/' && named != homeFolder)
        return named;
    return homeFolder + "Music/";
}
