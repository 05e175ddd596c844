// The entry point: help or version when asked, else the program's resources
// handed to the window layer, the places of an installed player, the log
// level from the command line, the layers' lines sent to the log, one player
// at the pixel scale asked for, its run, and its exit status
// (app/exit_status.h).
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/installed_places.h"
#include "app/media_controls.h"
#include "base/debug_console.h"
#include "app/player_shell.h"
#include "platform/gfx/device/gfx_notes.h"
#include "resources/resources.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments = argumentsOf(argc, argv);
    const ScaleRequest scale = takeScaleRequest(arguments);
    if (scale.malformed) {
        std::fputs("lumnika: --scale takes 1 or 2\n", stderr);
        return ExitBadUsage;
    }
    // Without --scale this is the whole command line, as it always was.
    const std::string commandLine = commandLineOf(arguments);
    if (const char* information = informationFor(commandLine)) {
        std::fputs(information, stdout);
        return ExitNormal;
    }
    if (const std::vector<std::string> unknown = unknownOptionsOf(arguments); !unknown.empty())
        std::fputs(ignoredOptionsLine(unknown).c_str(), stderr);
    // Before anything of its own is made: a second player ends here.
    if (MediaControls::bringRunningPlayerForward()) {
        std::fputs("lumnika: already playing on this desktop; its window comes forward\n", stderr);
        return ExitNormal;
    }
    useProgramResources(&programResources);
    decideInstalledPlaces(findInstalledPlaces(runningProgram()));
    if (const InstalledPlaces& places = installedPlaces(); !places.logFile.empty())
        DebugConsole::instance().setFile(places.logFile.string(), places.logNote);
    const bool verbose = isVerboseSwitch(commandLine);
    DebugConsole::instance().setLevel(verbose ? DebugConsole::LevelInfo : DebugConsole::LevelError);
    reportLayerErrorsTo([](const char* line) { DebugConsole::instance().error("Window: %s", line); });
    // What the graphics layer did in place of what was asked is worth a line
    // with "-d", not on the terminal.
    gfx::sendNotesTo([](const char* line) { DebugConsole::instance().info("%s", line); });
    PlayerShell player;
    if (scale.value != 0)
        player.requestScale(scale.value);
    return player.run();
}
