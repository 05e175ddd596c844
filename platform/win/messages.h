#pragma once
// The message queue: window messages, posting, sending and the polling loop.

#include "platform/win/win_types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_APPCOMMAND = 0x0319;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Hit-test codes.
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;

// Key and button state in wParam of mouse messages.
constexpr WORD MK_LBUTTON = 0x0001;
constexpr WORD MK_RBUTTON = 0x0002;
constexpr WORD MK_SHIFT = 0x0004;
constexpr WORD MK_CONTROL = 0x0008;
constexpr WORD MK_MBUTTON = 0x0010;

// Commands of WM_APPCOMMAND: lParam's high word holds the command and, in
// its top four bits, the device that gave it; the low word the key state.
constexpr short APPCOMMAND_MEDIA_NEXTTRACK = 11;
constexpr short APPCOMMAND_MEDIA_PREVIOUSTRACK = 12;
constexpr short APPCOMMAND_MEDIA_STOP = 13;
constexpr short APPCOMMAND_MEDIA_PLAY_PAUSE = 14;
constexpr short APPCOMMAND_CLOSE = 31;
constexpr short APPCOMMAND_MEDIA_PLAY = 46;
constexpr short APPCOMMAND_MEDIA_PAUSE = 47;
constexpr WORD FAPPCOMMAND_KEY = 0x0000;
constexpr WORD FAPPCOMMAND_OEM = 0x1000;
constexpr WORD FAPPCOMMAND_MASK = 0xF000;
constexpr short GET_APPCOMMAND_LPARAM(LPARAM lp)
{
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lp)) & ~FAPPCOMMAND_MASK);
}

// Key message flags, in the high word of lParam. KF_REPEAT (bit 30 of
// lParam): the key was already down, so this is an auto-repeat.
constexpr WORD KF_REPEAT = 0x4000;
constexpr WORD KF_UP = 0x8000;

// PeekMessageW flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Polls: takes the system's pending input into the queue first, and gives
// the default GLib main context its turn (the session bus is served there);
// never waits.
// A null window matches every window; a zero range matches every message.
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessageW(const MSG* msg);
// The player reads no character messages, so no WM_CHAR is made: always FALSE.
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);

#define PeekMessage PeekMessageW
#define PostMessage PostMessageW
#define SendMessage SendMessageW
#define DispatchMessage DispatchMessageW
