#pragma once
// The two questions the player may put to the user: a warning box that offers
// Retry or Cancel, and the open-file dialog. Behind a small interface so that
// tests can answer in the user's place; Dialogs::desktop() shows real ones.

#include <string>

#include "platform/win/win_types.h"

// The open-file dialog's parameters, kept by the caller between prompts like
// the classic record: `file` still holds the previous choice at the next one.
struct OpenFileRequest {
    HWND owner = nullptr;
    // Filter pairs in the classic layout: description, NUL, pattern, NUL, ...,
    // and a final NUL. Patterns match case-insensitively, as on the desktop
    // this player was made for.
    const char* filter = nullptr;
    // The folder shown when `file` is empty.
    std::string initialDir;
    // In: the name shown at first (a full path opens its folder). Out: the
    // chosen file's full path.
    std::string file;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal warning box with Retry and Cancel; true for Retry, false for
    // Cancel, a closed box or no display.
    virtual bool askRetry(HWND owner, const std::u16string& text, const std::u16string& caption) = 0;

    // A modal dialog that picks one existing file. True with request.file set
    // to its full path; false when cancelled, closed or impossible to show.
    virtual bool chooseFile(OpenFileRequest& request) = 0;

    // The desktop's dialogs (GTK 3). GTK is set up at the first dialog
    // shown, never before.
    static Dialogs& desktop();
};
