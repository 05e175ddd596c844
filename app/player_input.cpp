#include "app/player_input.h"

#include "app/display_scale.h"
#include "app/player_commands.h"
#include "app/pointer_zones.h"
#include "app/render_turns.h"
#include "panel/control_panel.h"
#include "platform/media/media_bus.h"
#include "platform/win/desktop_scale.h"
#include "resources/resource_ids.h"

namespace {

constexpr int CursorSize = 32; // the cursors' art

using Action = PlayerCommand::Action;

Action actionOfZone(ClickZone zone)
{
    switch (zone) {
    case ClickZone::Previous: return Action::Previous;
    case ClickZone::Next: return Action::Next;
    case ClickZone::Stop: return Action::Stop;
    case ClickZone::Pause: return Action::Pause;
    case ClickZone::Play: return Action::Play;
    case ClickZone::Swallowed:
    case ClickZone::None: break;
    }
    return Action::None;
}

} // namespace

PlayerInput::PlayerInput(AudioPlayer& player) : audio(player) {}

void PlayerInput::attach(HWND playerWindow, int scale)
{
    window = playerWindow;
    pixelScale = scale;
}

void PlayerInput::loadCursors()
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    arrowCursor = LoadCursorW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR));
    handCursor = LoadCursorW(program, MAKEINTRESOURCEW(IDC_HAND_CURSOR));
    if (pixelScale > 1 && desktopCursorSize() >= LargeCursorSize) {
        const int size = CursorSize * pixelScale;
        if (HANDLE arrow =
                LoadImageW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR), IMAGE_CURSOR, size, size, 0))
            arrowCursor = static_cast<HCURSOR>(arrow);
        if (HANDLE hand = LoadImageW(program, MAKEINTRESOURCEW(IDC_HAND_CURSOR), IMAGE_CURSOR, size, size, 0))
            handCursor = static_cast<HCURSOR>(hand);
    }
    // The arrow is the window's pointer from the start, not from its first move.
    SetCursor(arrowCursor);
}

std::optional<LRESULT> PlayerInput::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR: SetCursor(arrowCursor); break;
    case WM_NCLBUTTONDOWN:
        SetCursor(handCursor); // the window's default handling starts the drag
        break;
    case WM_NCHITTEST: return dragsFrom(lParam) ? HTCAPTION : HTCLIENT;
    case WM_MOUSEMOVE: onPointerMove(lParam); return 0;
    case WM_LBUTTONDOWN: return onButtonDown(wParam, lParam);
    case WM_KEYDOWN:
    case WM_APPCOMMAND:
    case WM_MOUSEWHEEL:
    case kMediaSetVolumeMessage: return onCommandMessage(message, wParam, lParam);
    case kMediaRaiseMessage: SetForegroundWindow(window); return 0; // the desktop asks it forward
    default: return std::nullopt;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Called on every move, not only when the pointer crosses the zone's edge;
// leaving the window calls nothing, so the panel may stay shown.
void PlayerInput::onPointerMove(LPARAM lParam)
{
    const PointerPosition point = pointerPositionOf(playerPixelsOf(lParam, pixelScale));
    const WaitingRenderLock lock;
    if (!panel)
        return;
    if (isInPanelZone({point.x, point.y}))
        panel->show();
    else
        panel->hide();
}

// The zones see the player's pixels; the drag itself follows the pointer on
// the screen.
LRESULT PlayerInput::onButtonDown(WPARAM wParam, LPARAM lParam)
{
    lParam = playerPixelsOf(lParam, pixelScale);
    if (onButtonClick(lParam))
        return 0;
    PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    return DefWindowProcW(window, WM_LBUTTONDOWN, wParam, lParam);
}

// A press outside the click zones drags the window: where the desktop runs
// moves itself, the window layer hands such a press to it.
bool PlayerInput::dragsFrom(LPARAM screenPoint) const
{
    POINT point{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (!ScreenToClient(window, &point) || point.x < 0 || point.y < 0)
        return false;
    const LPARAM client = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    return clickZoneAt(pointerPositionOf(playerPixelsOf(client, pixelScale))) == ClickZone::None;
}

// A left click: true when a zone took it.
bool PlayerInput::onButtonClick(LPARAM playerPixels)
{
    const ClickZone zone = clickZoneAt(pointerPositionOf(playerPixels));
    if (zone == ClickZone::None)
        return false;
    runPlayerCommand(audio, {actionOfZone(zone)});
    return true;
}

LRESULT PlayerInput::onCommandMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const PlayerCommand command = playerCommandOf(message, wParam, lParam);
    if (command.action == Action::None)
        return DefWindowProcW(window, message, wParam, lParam);
    // As the Escape key's command does.
    if (command.action == Action::Quit)
        return SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_QUIT, 1), 0);
    runPlayerCommand(audio, command);
    switch (message) {
    case WM_MOUSEWHEEL: return DefWindowProcW(window, message, wParam, lParam);
    case WM_APPCOMMAND: return TRUE; // a handled WM_APPCOMMAND answers TRUE
    default: return 0;
    }
}
