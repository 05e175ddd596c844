#pragma once
// Window classes and top-level windows: registration, creation, the window
// procedure and its default processing, and the window's stored values.

#include "platform/win/win_types.h"

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// Indexes of GetWindowLongPtrW and SetWindowLongPtrW.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_USERDATA = GWLP_USERDATA;

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

// A resource number in the place of a resource name.
inline LPCWSTR MAKEINTRESOURCEW(int id)
{
    return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}

// The program's own module: its resources are compiled into the binary.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// Opens the display on first use. Returns null when there is none or the
// class is unknown.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// WM_CLOSE destroys the window; WM_NCLBUTTONDOWN on HTCAPTION drags it with
// the pointer until the button is released; WM_NCHITTEST answers HTCLIENT;
// everything else returns 0. WM_NCHITTEST (a point on the screen) is asked
// when a press may be handed to the desktop's own move: HTCAPTION hands it
// over, and the window then hears nothing of that press.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

// The window's rectangle on the screen as the system reports it; on
// Wayland, which gives a client no position, its top left is (0, 0).
BOOL GetWindowRect(HWND window, RECT* rect);
// A point on the screen in the window's own coordinates.
BOOL ScreenToClient(HWND window, POINT* point);

BOOL ShowWindow(HWND window, int command);
// Raises the window above the others and gives it the keyboard's focus.
BOOL SetForegroundWindow(HWND window);
BOOL UpdateWindow(HWND window);
BOOL ValidateRect(HWND window, const RECT* rect);

HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

#define DefWindowProc DefWindowProcW
#define CreateWindowEx CreateWindowExW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
