// SDL's input and window events as window messages, packed the classic way.
#include "platform/win/accelerators.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "platform/win/window_layer.h"
#include "platform/win/backend/backend.h"

#include <SDL.h>

#include <algorithm>

// Takes SDL's key symbol, not its scancode, so the code follows the user's keyboard layout. Keys
// without a counterpart give 0, and translateKey drops those.
WORD virtualKeyOf(int key)
{
    // SDL numbers letters by their lower-case characters, virtual keys by the upper-case ones:
    // SDLK_c is two past SDLK_a and becomes 'A' + 2, which is 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<WORD>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<WORD>('0' + (key - SDLK_0));
    // F1 to F12 are consecutive in both numberings. SDL places F13 and later elsewhere, so the
    // range must stop here.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<WORD>(VK_F1 + (key - SDLK_F1));
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    // The left and right keys of a pair share one virtual key, so the receiver can't tell them
    // apart by it.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

namespace {

// The buttons come from the caller, but the modifiers are read from SDL's state at the time of
// translation. Left and right Shift or Ctrl count alike, since the KMOD masks cover both.
WORD mouseKeyState(Uint32 buttons)
{
    WORD state = 0;
    if (buttons & SDL_BUTTON_LMASK)
        state |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        state |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        state |= MK_MBUTTON;
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

// WM_NULL marks a button that has no message here, such as the side buttons; translateEvent then
// posts nothing for it.
UINT buttonMessage(Uint8 button, bool down)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return WM_NULL;
    }
}

// The system asks which cursor to show before it reports the pointer.
void postPointerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    int left = 0, top = 0;
    SDL_GetWindowPosition(window->sdl, &left, &top);
    // The point in lParam is relative to the window, the remembered one to the screen: a window at
    // 300,200 and a point at 10,20 give 310,220.
    rememberPointer(left + GET_X_LPARAM(lParam), top + GET_Y_LPARAM(lParam));
    // The high word carries the mouse message that follows, so the receiver knows what caused the
    // question.
    PostMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(HTCLIENT, static_cast<WORD>(message)));
    PostMessageW(window, message, wParam, lParam);
}

// SDL reports the pointer leaving a window as a move to the window's edge,
// queued right before the leave itself. The classic window hears no move
// when the pointer leaves it, so that one is not passed on.
bool isMoveOfALeave(const SDL_MouseMotionEvent& motion)
{
    SDL_Event next;
    // Peeking leaves the queue as it is. The motion itself has already been polled, so the head of
    // the queue is the event right after it.
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_WINDOWEVENT && next.window.event == SDL_WINDOWEVENT_LEAVE &&
           next.window.windowID == motion.windowID;
}

// Remembers where a left press happened, for a caption drag it may start.
void recordLeftPress(HWND window, const SDL_Event& event)
{
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window->sdl, &windowX, &windowY);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A new press voids the release of an earlier one; beginCaptionDrag tells an open press
        // from a finished click by these two flags.
        window->leftPressRecorded = true;
        window->leftReleaseRecorded = false;
        window->leftPressRootX = windowX + event.button.x;
        window->leftPressRootY = windowY + event.button.y;
    } else {
        // A release counts only if its press is still on record. beginCaptionDrag clears the
        // record, so the release that ends a drag isn't kept for the next one.
        window->leftReleaseRecorded = window->leftPressRecorded;
        window->leftReleaseRootX = windowX + event.button.x;
        window->leftReleaseRootY = windowY + event.button.y;
    }
}

void translateWindowEvent(const SDL_WindowEvent& event)
{
    HWND window = windowFromSdlId(event.windowID);
    if (window == nullptr)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: PostMessageW(window, WM_CLOSE, 0, 0); break;
    // Only a flag is set, so several exposures before the next painting merge into one.
    case SDL_WINDOWEVENT_EXPOSED: window->needsPaint = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: window->minimized = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: window->minimized = false; break;
    default: break;
    }
}

void translateKey(const SDL_KeyboardEvent& event)
{
    const WORD key = virtualKeyOf(event.keysym.sym);
    HWND window = windowFromSdlId(event.windowID);
    // A key event whose window isn't known still reaches the program, through the first live
    // window.
    if (window == nullptr)
        window = firstLiveWindow();
    if (key == 0 || window == nullptr)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    // The low word is the repeat count, one per event; bits 16 to 23 hold the low eight bits of
    // SDL's scancode. Scancode 4 gives 0x00040001 on the first press, 0x40040001 on a repeat and
    // 0xC0040001 on release.
    DWORD flags = 1 | ((static_cast<DWORD>(event.keysym.scancode) & 0xFF) << 16);
    // Bit 30 says the key was down before this message, which holds for repeats and for releases.
    if (!down || event.repeat)
        flags |= 1u << 30;
    if (!down)
        flags |= 1u << 31;
    const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageW(window, message, key, static_cast<LPARAM>(flags));
}

void translateWheel(const SDL_MouseWheelEvent& event)
{
    HWND window = windowFromSdlId(event.windowID);
    // Purely sideways scrolling has no vertical part and makes no message.
    if (window == nullptr || event.y == 0)
        return;
    // SDL marks reversed scrolling and leaves the sign turned: a flipped -1 counts as one notch
    // up.
    const int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    // The wheel message carries screen coordinates.
    int left = 0, top = 0;
    SDL_GetWindowPosition(window->sdl, &left, &top);
    PostMessageW(window, WM_MOUSEWHEEL,
                 packWheel(notches, mouseKeyState(SDL_GetMouseState(nullptr, nullptr))),
                 packPoint(left + event.mouseX, top + event.mouseY));
}

} // namespace

// Expects an event already taken off SDL's queue, as takeSystemInput does it, because
// isMoveOfALeave looks at the one behind it.
void translateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // A signal or the session asks the program to end: every window is
        // asked to close, as the system's close command would.
        forEachLiveWindow([](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); });
        break;
    case SDL_WINDOWEVENT: translateWindowEvent(event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKey(event.key); break;
    case SDL_MOUSEMOTION:
        // A drag owns the pointer, as the classic move loop does: the window
        // hears nothing of the moves, so its cursor and zones stay put.
        if (HWND window = windowFromSdlId(event.motion.windowID);
            window != nullptr && !window->dragging && !isMoveOfALeave(event.motion))
            postPointerMessage(window, WM_MOUSEMOVE, mouseKeyState(event.motion.state),
                               packPoint(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND window = windowFromSdlId(event.button.windowID);
        const UINT message = buttonMessage(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
        // The drag ends first: its last step may still move the window, and both the recorded
        // release point and the remembered pointer are worked out from the window's position.
        if (window != nullptr && event.button.button == SDL_BUTTON_LEFT && event.type == SDL_MOUSEBUTTONUP)
            endCaptionDrag(window);
        // Recorded before the message is posted, so the press is known by the time its handling
        // starts a caption drag.
        if (window != nullptr && event.button.button == SDL_BUTTON_LEFT)
            recordLeftPress(window, event);
        if (window != nullptr && message != WM_NULL)
            postPointerMessage(window, message, mouseKeyState(SDL_GetMouseState(nullptr, nullptr)),
                               packPoint(event.button.x, event.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: translateWheel(event.wheel); break;
    default: break;
    }
}

BYTE keyboardModifierFlags()
{
    // Before video has started no modifier is reported, and asking doesn't start it.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    const SDL_Keymod mods = SDL_GetModState();
    BYTE flags = 0;
    if (mods & KMOD_SHIFT)
        flags |= FSHIFT;
    if (mods & KMOD_CTRL)
        flags |= FCONTROL;
    if (mods & KMOD_ALT)
        flags |= FALT;
    return flags;
}
