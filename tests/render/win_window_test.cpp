// The window layer against a real X server: one of the test's own, so that
// no other test's window can cover these.
#include "e2e/harness.h"
#include "platform/win/window_handle.h"
#include "platform/win/windows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

// Sanitizer builds: D-Bus, set up by SDL's video, keeps memory to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

std::vector<MSG> delivered;

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    delivered.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return DefWindowProcW(window, message, wParam, lParam);
}

class RealWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        display = new e2e::VirtualDisplay(1280, 1024);
        if (display->ok())
            setenv("DISPLAY", display->name().c_str(), 1);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = u"LayerTest";
        RegisterClassExW(&windowClass);
    }

    void SetUp() override
    {
        window = make(100, 100, 300, 200);
        if (window == nullptr)
            GTEST_SKIP() << "no X display";
        pumpFor(std::chrono::milliseconds(200));
        delivered.clear();
    }

    void TearDown() override
    {
        for (HWND w : {window, cover})
            if (w != nullptr && IsWindow(w))
                DestroyWindow(w);
        pumpFor(std::chrono::milliseconds(50));
    }

    static void TearDownTestSuite()
    {
        SDL_Quit();
        delete display;
        display = nullptr;
    }

    static HWND make(int x, int y, int width, int height)
    {
        return CreateWindowExW(0, u"LayerTest", u"layer test", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, width,
                               height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    static void pumpFor(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Dispatches messages until the condition holds; false after 3 s.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    int clipBox(HWND w, RECT* box = nullptr)
    {
        RECT ignored;
        HDC dc = GetWindowDC(w);
        const int kind = GetClipBox(dc, box ? box : &ignored);
        ReleaseDC(w, dc);
        return kind;
    }

    std::vector<MSG> messagesOf(UINT message)
    {
        std::vector<MSG> found;
        for (const MSG& m : delivered)
            if (m.message == message)
                found.push_back(m);
        return found;
    }

    void push(SDL_Event event) { SDL_PushEvent(&event); }

    Uint32 sdlId() const { return SDL_GetWindowID(window->sdl); }

    static e2e::VirtualDisplay* display;
    HWND window = nullptr;
    HWND cover = nullptr;
};

e2e::VirtualDisplay* RealWindow::display = nullptr;

TEST_F(RealWindow, ClipBoxIsEmptyWhileHiddenOrFullyCovered)
{
    RECT box;
    ASSERT_EQ(clipBox(window, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 300);
    EXPECT_EQ(box.bottom, 200);

    ShowWindow(window, SW_HIDE);
    EXPECT_TRUE(pumpUntil([&] { return clipBox(window) == NULLREGION; }));
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(pumpUntil([&] { return clipBox(window) == SIMPLEREGION; }));

    // A window over part of it leaves it visible; one over all of it does not.
    cover = make(150, 150, 300, 200);
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_NE(clipBox(window), NULLREGION);
    DestroyWindow(cover);
    cover = make(90, 90, 320, 220);
    EXPECT_TRUE(pumpUntil([&] { return clipBox(window) == NULLREGION; }));
    DestroyWindow(cover);
    EXPECT_TRUE(pumpUntil([&] { return clipBox(window) == SIMPLEREGION; }));
}

TEST_F(RealWindow, WheelNotchesAre120InTheHighWordWithScreenPosition)
{
    SDL_Event away{};
    away.wheel = SDL_MouseWheelEvent{SDL_MOUSEWHEEL, 0, sdlId(), 0, 0, 1, SDL_MOUSEWHEEL_NORMAL, 0, 1, 10, 20};
    SDL_Event toward = away;
    toward.wheel.y = -2;
    SDL_Event flipped = away;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    push(away);
    push(toward);
    push(flipped);
    ASSERT_TRUE(pumpUntil([&] { return messagesOf(WM_MOUSEWHEEL).size() == 3; }));
    const auto wheel = messagesOf(WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wParam), -240);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[2].wParam), -120);
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 110);
    EXPECT_EQ(GET_Y_LPARAM(wheel[0].lParam), 120);
}

TEST_F(RealWindow, ADoubleClickIsTwoButtonDowns)
{
    for (Uint8 clicks : {1, 2}) {
        SDL_Event down{};
        down.button = SDL_MouseButtonEvent{SDL_MOUSEBUTTONDOWN, 0, sdlId(), 0, SDL_BUTTON_LEFT, SDL_PRESSED, clicks, 0,
                                           275, 45};
        SDL_Event up = down;
        up.button.type = SDL_MOUSEBUTTONUP;
        up.button.state = SDL_RELEASED;
        push(down);
        push(up);
    }
    ASSERT_TRUE(pumpUntil([&] { return messagesOf(WM_LBUTTONUP).size() == 2; }));
    const auto downs = messagesOf(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(LOWORD(downs[1].lParam), 275);
    EXPECT_EQ(HIWORD(downs[1].lParam), 45);
    // The cursor is asked for before the button is reported.
    EXPECT_EQ(delivered.front().message, WM_SETCURSOR);
}

TEST_F(RealWindow, CloseRequestsAndTheQuitEventCloseTheWindow)
{
    SDL_Event close{};
    close.window = SDL_WindowEvent{SDL_WINDOWEVENT, 0, sdlId(), SDL_WINDOWEVENT_CLOSE, 0, 0, 0, 0, 0};
    push(close);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(messagesOf(WM_DESTROY).size(), 1u);

    window = make(100, 100, 300, 200);
    pumpFor(std::chrono::milliseconds(100));
    delivered.clear();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
}

TEST_F(RealWindow, KeysWithoutAFocusedWindowGoToTheMainWindow)
{
    SDL_Event key{};
    key.key.type = SDL_KEYDOWN;
    key.key.windowID = 0;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    push(key);
    ASSERT_TRUE(pumpUntil([&] { return !messagesOf(WM_KEYDOWN).empty(); }));
    const MSG down = messagesOf(WM_KEYDOWN).front();
    EXPECT_EQ(down.hwnd, window);
    EXPECT_EQ(down.wParam, VK_ESCAPE);
}

} // namespace
