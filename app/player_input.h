#pragma once
// The input: the pointer over the window (the panel's hot zone, the click
// zones of its buttons, the drag, the cursors), the wheel, the keys and the
// desktop's media commands. Every one that asks the player for something
// reaches it as a PlayerCommand (app/player_commands.h).

#include "audio/audio_player.h"
#include "platform/win/windows.h"

#include <optional>

class ControlPanel;

class PlayerInput {
public:
    explicit PlayerInput(AudioPlayer& audio);

    // The window whose messages come here, at its pixel scale.
    void attach(HWND window, int pixelScale);
    // The arrow and the hand, at twice their size on a dense screen whose
    // desktop has large pointers; the arrow is the window's from now on.
    void loadCursors();
    // The panel shown and hidden by the pointer; null for none.
    void setPanel(ControlPanel* controlPanel) { panel = controlPanel; }

    // The answer to an input message; nothing for any other message.
    std::optional<LRESULT> handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void onPointerMove(LPARAM lParam);
    LRESULT onButtonDown(WPARAM wParam, LPARAM lParam);
    bool onButtonClick(LPARAM playerPixels);
    bool dragsFrom(LPARAM screenPoint) const;
    LRESULT onCommandMessage(UINT message, WPARAM wParam, LPARAM lParam);

    AudioPlayer& audio;
    HWND window = nullptr;
    int pixelScale = 1;
    ControlPanel* panel = nullptr;
    // Shared resources of the program, never freed.
    HCURSOR arrowCursor = nullptr;
    HCURSOR handCursor = nullptr;
};
