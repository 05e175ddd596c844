#pragma once
// What the program's exit status tells a script or a service manager.

enum ExitStatus {
    ExitNormal = 0,   // the listener ended it (Escape, close, Quit, Cancel at the prompt)
    ExitFailed = 1,   // no window or device could be made, or the album did not start
    ExitBadUsage = 2, // a malformed command line
};
