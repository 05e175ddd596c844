// Window classes, top-level windows and their default processing.
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

#include <memory>
#include <vector>

struct HINSTANCE__ {
    int unused;
};

namespace {

// Only its address matters here: GetModuleHandleW hands it out as the program's own module.
HINSTANCE__ programModule{0};

struct RegisteredClass {
    std::u16string name;
    WNDCLASSEXW record;
};

std::vector<RegisteredClass>& classes()
{
    static std::vector<RegisteredClass> registered;
    return registered;
}

// Handles stay valid (and marked destroyed) until the process ends, so a
// message or a stored handle that outlives its window is harmless.
std::vector<std::unique_ptr<HWND__>>& windows()
{
    // Each window is a separate allocation, so an HWND handed out keeps its address when the
    // vector grows.
    static std::vector<std::unique_ptr<HWND__>> all;
    return all;
}

// The result points into the vector, so it must not be kept across RegisterClassExW or
// UnregisterClassW, which can move or erase entries.
const RegisteredClass* findClass(const std::u16string& name)
{
    for (const RegisteredClass& c : classes())
        if (c.name == name)
            return &c;
    return nullptr;
}

std::string utf8Of(LPCWSTR text)
{
    if (text == nullptr)
        return {};
    // The closing zero is counted and converted too: a text of three units gives 3 x 2 + 2 = 8
    // bytes.
    const std::size_t bytes = std::char_traits<char16_t>::length(text) * sizeof(char16_t) + sizeof(char16_t);
    char* converted = SDL_iconv_string("UTF-8", "UTF-16LE", reinterpret_cast<const char*>(text), bytes);
    std::string result = converted ? converted : "";
    SDL_free(converted);
    return result;
}

} // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) { return moduleName == nullptr ? &programModule : nullptr; }

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        findClass(windowClass->lpszClassName))
        return 0;
    // The record is copied as it is, so its lpszClassName still points at the caller's text.
    // Lookups go by the separately copied name.
    classes().push_back({windowClass->lpszClassName, *windowClass});
    // The size already includes the new class, so the first one gets 0xC001.
    return static_cast<ATOM>(0xC000 + classes().size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    if (className == nullptr)
        return FALSE;
    auto& all = classes();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->name == className) {
            // Windows of the class live on, since each holds its own copy of the procedure and the
            // class name. The erase invalidates the iterator, so the loop ends here.
            all.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, void*)
{
    const RegisteredClass* windowClass = className ? findClass(className) : nullptr;
    if (windowClass == nullptr || !ensureVideo())
        return nullptr;
    const std::string title = utf8Of(windowName);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS;
    flags |= (style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    giveWindowsAlpha();
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (sdl == nullptr)
        return nullptr;
    // The size is fixed: a tiling compositor then floats the window at it.
    SDL_SetWindowMinimumSize(sdl, width, height);
    SDL_SetWindowMaximumSize(sdl, width, height);

    // The record is added only once SDL's window exists, so a failed creation leaves no entry
    // behind.
    windows().push_back(std::make_unique<HWND__>());
    HWND window = windows().back().get();
    window->sdl = sdl;
    window->width = width;
    window->height = height;
    window->procedure = windowClass->record.lpfnWndProc;
    window->className = windowClass->name;
    window->needsPaint = true;
    SDL_SetWindowData(sdl, "hwnd", window);
    setWindowIcon(sdl, windowClass->record.hIcon);
    watchVisibility(window);
    letDesktopRunMoves(window);
    // Sent last, when the handle is fully set up. The procedure may register or unregister
    // classes, so windowClass must not be read after this call.
    callWindowProcedure(window, WM_CREATE, 0, 0);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    SDL_HideWindow(window->sdl);
    // Comes before the destroyed mark, because callWindowProcedure drops messages to a destroyed
    // window. SDL's window still exists while the procedure cleans up.
    callWindowProcedure(window, WM_DESTROY, 0, 0);
    window->destroyed = true;
    window->dragging = false;
    releaseWindowRegion(window);
    SDL_SetWindowData(window->sdl, "hwnd", nullptr);
    SDL_DestroyWindow(window->sdl);
    // The HWND__ itself stays in windows(), and IsWindow turns it away from now on.
    window->sdl = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND window) { return window != nullptr && !window->destroyed ? TRUE : FALSE; }

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    // A procedure that wants to keep its window has to handle WM_CLOSE itself and not pass it on
    // to here.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION)
            beginCaptionDrag(window);
        return 0;
    // Clears needsPaint; while that stays set, UpdateWindow sends WM_PAINT again at each call.
    case WM_PAINT: ValidateRect(window, nullptr); return 0;
    default: return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    if (!IsWindow(window))
        return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_USERDATA: return window->userData;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    if (!IsWindow(window))
        return 0;
    LONG_PTR previous = GetWindowLongPtrW(window, index);
    switch (index) {
    // Takes effect with the next message, since callWindowProcedure reads the field at each call.
    case GWLP_WNDPROC: window->procedure = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_USERDATA: window->userData = value; break;
    default: return 0;
    }
    return previous;
}

BOOL ShowWindow(HWND window, int command)
{
    if (!IsWindow(window))
        return FALSE;
    // Read before the command runs: the return value tells the earlier state, not whether the
    // command worked.
    const BOOL wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE: SDL_HideWindow(window->sdl); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: SDL_MinimizeWindow(window->sdl); break;
    case SW_RESTORE: SDL_RestoreWindow(window->sdl); break;
    default: SDL_ShowWindow(window->sdl); break;
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    if (window->needsPaint)
        callWindowProcedure(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    if (!IsWindow(window))
        return FALSE;
    // One flag stands for the whole window, so the rectangle passed in makes no difference.
    window->needsPaint = false;
    return TRUE;
}

HWND windowFromSdlId(unsigned int sdlWindowId)
{
    SDL_Window* sdl = SDL_GetWindowFromID(sdlWindowId);
    // Null also for a window being torn down, once DestroyWindow has cleared the "hwnd" entry.
    return sdl ? static_cast<HWND>(SDL_GetWindowData(sdl, "hwnd")) : nullptr;
}

HWND firstLiveWindow()
{
    for (auto& window : windows())
        if (!window->destroyed)
            return window.get();
    return nullptr;
}

// The action may destroy windows, as their entries stay in the vector, but must not create one:
// growing the vector would invalidate this loop's iterators.
void forEachLiveWindow(const std::function<void(HWND)>& action)
{
    for (auto& window : windows())
        if (!window->destroyed)
            action(window.get());
}

LRESULT callWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(window) || window->procedure == nullptr)
        return 0;
    return window->procedure(window, message, wParam, lParam);
}
