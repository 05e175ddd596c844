// The window layer against a real X server: one of the test's own, so that
// no other test's window can cover these.
#include "e2e/harness.h"
#include "platform/win/gdi_handles.h"
#include "platform/win/shape_for_graphics.h"
#include "platform/win/window_handle.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"
#include "platform/win/windows.h"
#include "resources/resources.h"
#include "support/region_rectangles.h"
#include "support/under_ci.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Sanitizer builds: D-Bus, set up by SDL's video, keeps memory to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Holds what recordingProcedure received, in order of arrival. It is shared by the whole suite, so
// a test that counts messages after a second setup step has to clear it again.
std::vector<MSG> delivered;
// A press asks for a caption drag, as the player's window does.
bool dragOnPress = false;

// Queues a move with the left button held, in window coordinates, so it takes the same way through
// SDL's queue as real input.
void pushMotion(HWND window, int x, int y)
{
    SDL_Event motion{};
    motion.motion = SDL_MouseMotionEvent{
        SDL_MOUSEMOTION, 0, SDL_GetWindowID(window->sdl), 0, SDL_BUTTON_LMASK, x, y, 1, 1};
    SDL_PushEvent(&motion);
}

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the default handling, so a message that destroys the window is listed ahead
    // of those it causes.
    delivered.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    if (dragOnPress && message == WM_LBUTTONDOWN) {
        // Posted and not sent, so this press is fully handled before the caption message is
        // dispatched. That gap is what the move below falls into.
        PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        // A move that comes in after the press but before the drag begins.
        pushMotion(window, GET_X_LPARAM(lParam) + 3, GET_Y_LPARAM(lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// X shows a cursor's colours premultiplied by their alpha.
unsigned long premultiplied(std::uint32_t argb)
{
    // Adding 127 rounds to the nearest value: channel 150 at alpha 200 is 30000 / 255 = 117.6 and
    // becomes 118. The shift binds more loosely than the division, so the scaled byte is moved
    // into place last.
    const std::uint32_t alpha = argb >> 24;
    std::uint32_t result = alpha << 24;
    for (int shift : {0, 8, 16})
        result |= (((argb >> shift) & 0xFF) * alpha + 127) / 255 << shift;
    return result;
}

bool regionAlive(HRGN region)
{
    // The lock covers the lookup, and just the null test leaves this function, so no pointer into
    // the table outlives the lock.
    const auto lock = lockGdi();
    return findRegion(region) != nullptr;
}

// The suite shares one display and one window class, while each test gets its own 300 x 200 window
// at (100, 100). Window point (x, y) is therefore root point (x + 100, y + 100) until a test moves
// the window.
class RealWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        display = new e2e::VirtualDisplay(1280, 1024);
        // X clients find their server through DISPLAY, so it must be set before the first window
        // is made. If the server did not start, the variable keeps its former value.
        if (display->ok())
            setenv("DISPLAY", display->name().c_str(), 1);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = u"LayerTest";
        RegisterClassExW(&windowClass);
        useProgramResources(&programResources);
    }

    void SetUp() override
    {
        dragOnPress = false;
        window = make(100, 100, 300, 200);
        // Without a display the tests are skipped on a developer's machine, but under CI a skip
        // would hide that nothing was tested, so it is a failure there.
        if (window == nullptr && runningUnderCi())
            FAIL() << "no X display under CI";
        if (window == nullptr)
            GTEST_SKIP() << "no X display";
        // Lets the messages of creating and showing the window arrive, so that the clear below
        // removes them and the test starts with an empty record.
        pumpFor(std::chrono::milliseconds(200));
        delivered.clear();
    }

    void TearDown() override
    {
        // This also runs after a skipped SetUp, when window is null, and after tests that
        // destroyed their windows themselves. Both cases are passed over.
        for (HWND w : {window, cover})
            if (w != nullptr && IsWindow(w))
                DestroyWindow(w);
        pumpFor(std::chrono::milliseconds(50));
    }

    static void TearDownTestSuite()
    {
        // The test's connection and then SDL's are closed before the display object they depend on
        // is deleted.
        if (testConnection != nullptr)
            XCloseDisplay(testConnection);
        testConnection = nullptr;
        SDL_Quit();
        delete display;
        display = nullptr;
    }

    static HWND make(int x, int y, int width, int height)
    {
        // A popup has no caption or border, so the size given here is also the size of the area
        // the tests measure and click in.
        return CreateWindowExW(0, u"LayerTest", u"layer test", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS, x, y,
                               width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    static void pumpFor(std::chrono::milliseconds span)
    {
        // Runs for the full span whatever arrives. Tests use it to settle things, or to give an
        // unwanted message time to show up.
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
            // Checked after the queue is drained, so the condition sees the messages just
            // delivered. It can run many times and has to bear repetition.
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last check, for a condition that came true during the final sleep.
        return condition();
    }

    int clipBox(HWND w, RECT* box = nullptr)
    {
        // The returned kind tells hidden from visible; the box is optional and is measured from
        // the window's own corner.
        RECT ignored;
        HDC dc = GetWindowDC(w);
        const int kind = GetClipBox(dc, box ? box : &ignored);
        ReleaseDC(w, dc);
        return kind;
    }

    std::vector<MSG> messagesOf(UINT message)
    {
        // Returns copies, so the result stays valid while later messages make the record grow.
        std::vector<MSG> found;
        for (const MSG& m : delivered)
            if (m.message == message)
                found.push_back(m);
        return found;
    }

    void push(SDL_Event event) { SDL_PushEvent(&event); }

    Uint32 sdlId() const { return SDL_GetWindowID(window->sdl); }

    // The test's own connection to the display, apart from the layer's.
    static Display* xDisplay()
    {
        // Opened on first use and kept for the suite. It stays null if the display cannot be
        // reached, and the next call tries again.
        if (testConnection == nullptr)
            testConnection = XOpenDisplay(display->name().c_str());
        return testConnection;
    }

    // The window's X shape as the server holds it, read back on the layer's
    // connection, so after everything the layer asked for.
    std::vector<Box> shapeOf(HWND w, int kind)
    {
        int count = 0, ordering = 0;
        // The server gives a corner and a size, while Box holds edges: corner (10, 20) with size
        // 30 x 40 becomes {10, 20, 40, 60}. The list belongs to the caller and is freed below.
        XRectangle* rectangles = XShapeGetRectangles(layerDisplay(), xWindowOf(w), kind, &count, &ordering);
        std::vector<Box> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back({rectangles[i].x, rectangles[i].y, rectangles[i].x + rectangles[i].width,
                             rectangles[i].y + rectangles[i].height});
        if (rectangles != nullptr)
            XFree(rectangles);
        return boxes;
    }

    void pointerTo(int rootX, int rootY)
    {
        // Moves the server's real pointer, in root coordinates, so the window layer hears of it
        // through X and not through a pushed event.
        display->xdotool("mousemove " + std::to_string(rootX) + " " + std::to_string(rootY));
    }

    std::vector<UINT> messagesBetween(UINT first, UINT last)
    {
        // Both end messages are left out. The result is empty if the first one never came, and
        // runs to the end of the record if the last one never came.
        std::vector<UINT> found;
        bool inside = false;
        for (const MSG& m : delivered) {
            if (!inside && m.message == first)
                inside = true;
            else if (inside && m.message == last)
                break;
            else if (inside)
                found.push_back(m.message);
        }
        return found;
    }

    static e2e::VirtualDisplay* display;
    static Display* testConnection;
    HWND window = nullptr;
    // A second window for tests that need one; TearDown destroys it if it is still there.
    HWND cover = nullptr;
};

e2e::VirtualDisplay* RealWindow::display = nullptr;
Display* RealWindow::testConnection = nullptr;

TEST_F(RealWindow, ClipBoxIsEmptyWhileHiddenOrFullyCovered)
{
    RECT box;
    ASSERT_EQ(clipBox(window, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 300);
    EXPECT_EQ(box.bottom, 200);

    ShowWindow(window, SW_HIDE);
    // Hiding and showing take effect through the server, so the clip box is polled and not read
    // once.
    EXPECT_TRUE(pumpUntil([&] { return clipBox(window) == NULLREGION; }));
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(pumpUntil([&] { return clipBox(window) == SIMPLEREGION; }));

    // A window over part of it leaves it visible; one over all of it does not.
    cover = make(150, 150, 300, 200);
    // Partial covering should change nothing, so there is no condition to wait for, just time for
    // a wrong change to appear.
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_NE(clipBox(window), NULLREGION);
    DestroyWindow(cover);
    // Spans 90 to 410 by 90 to 310 and so encloses the window's 100 to 400 by 100 to 300.
    cover = make(90, 90, 320, 220);
    EXPECT_TRUE(pumpUntil([&] { return clipBox(window) == NULLREGION; }));
    DestroyWindow(cover);
    EXPECT_TRUE(pumpUntil([&] { return clipBox(window) == SIMPLEREGION; }));
}

TEST_F(RealWindow, WheelNotchesAre120InTheHighWordWithScreenPosition)
{
    SDL_Event away{};
    away.wheel =
        SDL_MouseWheelEvent{SDL_MOUSEWHEEL, 0, sdlId(), 0, 0, 1, SDL_MOUSEWHEEL_NORMAL, 0, 1, 10, 20};
    SDL_Event toward = away;
    // Just the whole-notch field changes; the precise one keeps the 1 copied from `away`, so the
    // expected -240 must come from -2 * 120.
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
    // The event's (10, 20) is relative to the window, and the window's origin at (100, 100) makes
    // it (110, 120) on the screen.
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 110);
    EXPECT_EQ(GET_Y_LPARAM(wheel[0].lParam), 120);
}

TEST_F(RealWindow, ADoubleClickIsTwoButtonDowns)
{
    // The second press carries SDL's click count of 2, its mark for a double click.
    for (Uint8 clicks : {1, 2}) {
        SDL_Event down{};
        down.button = SDL_MouseButtonEvent{SDL_MOUSEBUTTONDOWN, 0,      sdlId(), 0,   SDL_BUTTON_LEFT,
                                           SDL_PRESSED,         clicks, 0,       275, 45};
        SDL_Event up = down;
        up.button.type = SDL_MOUSEBUTTONUP;
        up.button.state = SDL_RELEASED;
        push(down);
        push(up);
    }
    // Waits for the releases because they are queued last; by then both presses have been
    // delivered.
    ASSERT_TRUE(pumpUntil([&] { return messagesOf(WM_LBUTTONUP).size() == 2; }));
    const auto downs = messagesOf(WM_LBUTTONDOWN);
    // The window class lacks CS_DBLCLKS, so the second press must arrive as another plain
    // WM_LBUTTONDOWN.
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
    // The recording procedure passes WM_CLOSE on to the default handling, which destroys the
    // window. The counts below show that neither message comes twice.
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(messagesOf(WM_DESTROY).size(), 1u);

    // The first half used up the fixture's window. The new one takes its place, and clearing the
    // record lets the WM_CLOSE count start from 0.
    window = make(100, 100, 300, 200);
    pumpFor(std::chrono::milliseconds(100));
    delivered.clear();
    SDL_Event quit{};
    // This event names no window, yet it must end in the same WM_CLOSE as a request for one
    // window.
    quit.type = SDL_QUIT;
    push(quit);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
}

TEST_F(RealWindow, KeysWithoutAFocusedWindowGoToTheMainWindow)
{
    SDL_Event key{};
    key.key.type = SDL_KEYDOWN;
    // Window id 0 is what SDL reports when none of its windows has the keyboard focus.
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

// An outline made as the player makes it, one-pixel rows combined into a
// region: the window's bounding and input shapes become its rectangles,
// and a click outside them never arrives.
TEST_F(RealWindow, RegionBecomesTheShapeThatIsSeenAndClicked)
{
    // Starts empty so that the rows can be added one after another with RGN_OR.
    HRGN outline = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < 200; ++y) {
        // Two runs in the upper half, one narrowing run below it.
        const int runs[][2] = {{20 + y / 4, 120}, {y < 100 ? 150 : 120, 280 - y / 8}};
        // Edges are half open. Row 0 has runs 20 to 120 and 150 to 280; in row 100 the runs 45 to
        // 120 and 120 to 268 touch and become one.
        for (const auto& run : runs) {
            HRGN row = CreateRectRgn(run[0], y, run[1], y + 1);
            ASSERT_NE(CombineRgn(outline, outline, row, RGN_OR), ERROR);
            // The combined region has its own copy of the row, so the row's handle can go at once.
            DeleteObject(row);
        }
    }
    // Read before SetWindowRgn, because the handle belongs to the window from then on.
    const std::vector<Box> expected = rectanglesOf(outline);
    ASSERT_EQ(SetWindowRgn(window, outline, TRUE), 1);
    EXPECT_FALSE(DeleteObject(outline)) << "the window owns it now";
    EXPECT_EQ(shapeOf(window, ShapeBounding), expected);
    EXPECT_EQ(shapeOf(window, ShapeInput), expected);

    display->xdotool("mousemove 105 250 click 1"); // window (5, 150): cut away
    // An absence is being tested, so the wait is a fixed span. Row 150 begins at x = 57, which
    // leaves x = 5 outside.
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(messagesOf(WM_LBUTTONDOWN).empty());
    display->xdotool("mousemove 200 250 click 1"); // window (100, 150): inside
    EXPECT_TRUE(pumpUntil([&] { return !messagesOf(WM_LBUTTONDOWN).empty(); }));

    // An empty region hides everything; none gives the whole window back,
    // and a replaced region is deleted by the window.
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(SetWindowRgn(window, empty, FALSE), 1);
    EXPECT_FALSE(regionAlive(outline));
    // An empty shape has no rectangles, whereas a window without a shape is reported below as one
    // rectangle of its full size.
    EXPECT_TRUE(shapeOf(window, ShapeBounding).empty());
    ASSERT_EQ(SetWindowRgn(window, nullptr, FALSE), 1);
    EXPECT_FALSE(regionAlive(empty));
    EXPECT_EQ(shapeOf(window, ShapeBounding), (std::vector<Box>{{0, 0, 300, 200}}));

    HRGN last = CreateRectRgn(0, 0, 10, 10);
    ASSERT_EQ(SetWindowRgn(window, last, FALSE), 1);
    DestroyWindow(window);
    EXPECT_FALSE(regionAlive(last)) << "the window's region goes with it";
    // Setting a region on a destroyed window fails and returns 0.
    EXPECT_EQ(SetWindowRgn(window, CreateRectRgn(0, 0, 1, 1), FALSE), 0);
}

// A shape of more rectangles than one X request can carry (a checkerboard
// outline) reaches the server whole.
TEST_F(RealWindow, AShapeOfManyRectanglesIsSentWhole)
{
    cover = make(0, 0, 512, 512);
    ASSERT_NE(cover, nullptr);
    HRGN outline = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < 512; ++y) {
        // Odd rows start one pixel later, so filled pixels meet just at their corners and cannot
        // be joined into larger rectangles.
        for (int x = y % 2; x < 512; x += 2) {
            HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
            ASSERT_NE(CombineRgn(outline, outline, pixel, RGN_OR), ERROR);
            DeleteObject(pixel);
        }
    }
    const std::vector<Box> expected = rectanglesOf(outline);
    // 256 pixels in each of 512 rows make 131072 rectangles, about 1 MiB at 8 bytes each.
    ASSERT_EQ(expected.size(), 512u * 256u);
    ASSERT_EQ(SetWindowRgn(cover, outline, TRUE), 1);
    // The whole list is compared, so a lost piece, or a later piece replacing an earlier one,
    // would show.
    EXPECT_EQ(shapeOf(cover, ShapeBounding), expected);
    EXPECT_EQ(shapeOf(cover, ShapeInput), expected);
}

// The graphics layer reads the region to set the window's alpha: it sees
// each change, an empty region as no rectangles, no region as nothing.
TEST_F(RealWindow, TheGraphicsLayerSeesEachChangeOfTheRegion)
{
    const auto boxes = [&] {
        std::vector<Box> seen;
        // This turns a missing region into an empty list, so the test checks has_value separately
        // wherever the difference matters.
        for (const RECT& r : windowShapeRectangles(window).value_or(std::vector<RECT>{}))
            seen.push_back({r.left, r.top, r.right, r.bottom});
        return seen;
    };
    EXPECT_FALSE(windowShapeRectangles(window).has_value());
    unsigned serial = windowShapeSerial(window);

    HRGN outline = CreateRectRgn(0, 0, 100, 50);
    HRGN lower = CreateRectRgn(20, 50, 60, 80);
    ASSERT_NE(CombineRgn(outline, outline, lower, RGN_OR), ERROR);
    DeleteObject(lower);
    ASSERT_EQ(SetWindowRgn(window, outline, FALSE), 1);
    // The serial tells a reader that the region changed without comparing rectangles. It has to
    // rise when the region becomes empty, too.
    EXPECT_GT(windowShapeSerial(window), serial);
    EXPECT_EQ(boxes(), (std::vector<Box>{{0, 0, 100, 50}, {20, 50, 60, 80}}));

    serial = windowShapeSerial(window);
    // The handle is passed straight in because the window takes it over.
    ASSERT_EQ(SetWindowRgn(window, CreateRectRgn(0, 0, 0, 0), FALSE), 1);
    EXPECT_GT(windowShapeSerial(window), serial);
    ASSERT_TRUE(windowShapeRectangles(window).has_value());
    EXPECT_TRUE(boxes().empty());

    ASSERT_EQ(SetWindowRgn(window, nullptr, FALSE), 1);
    EXPECT_FALSE(windowShapeRectangles(window).has_value());
}

// An error the X server reports is one line to whoever asked for them, and
// the program goes on.
TEST_F(RealWindow, XErrorsAreReportedAndSurvived)
{
    // Static so that the lambda can use it without a capture, since one with a capture would not
    // convert to a plain function pointer. It is cleared in case the test is repeated in one
    // process.
    static std::vector<std::string> reported;
    reported.clear();
    reportLayerErrorsTo([](const char* line) { reported.emplace_back(line); });
    XMapWindow(layerDisplay(), 0x3FFFFFFF); // no such window
    // Xlib only queues the request above, and its error comes back later. The round trip makes the
    // error arrive while the reporter is still set.
    XSync(layerDisplay(), False);
    reportLayerErrorsTo(nullptr);
    ASSERT_EQ(reported.size(), 1u);
    // A search from the end limited to position 0 succeeds only if the line starts with this text.
    EXPECT_EQ(reported[0].rfind("X error: ", 0), 0u) << reported[0];
    EXPECT_TRUE(IsWindow(window));
}

// The cursor shown is the resource's picture with its hot spot, as X
// reports the cursor over the window.
TEST_F(RealWindow, CursorsShowTheirPictureAndHotSpot)
{
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(xDisplay(), &eventBase, &errorBase));
    // Root (250, 200) is inside the window. X reports the cursor shown at the pointer, so the
    // pointer has to be there first.
    pointerTo(250, 200);
    pumpFor(std::chrono::milliseconds(100));

    HINSTANCE program = GetModuleHandleW(nullptr);
    HCURSOR previous = nullptr;
    for (int id : {IDC_HAND_CURSOR, IDC_ARROW_CURSOR}) {
        const PictureResource& picture = *findCursorResource(id);
        HCURSOR cursor = LoadCursorW(program, MAKEINTRESOURCEW(id));
        ASSERT_NE(cursor, nullptr);
        // SetCursor returns the cursor it replaces: null in the first round, the hand in the
        // second.
        EXPECT_EQ(SetCursor(cursor), previous);
        previous = cursor;

        XFixesCursorImage* image = nullptr;
        const bool shown = pumpUntil([&] {
            // The condition is polled, so the image of the last attempt is freed before a new one
            // is fetched. The one that matches is kept for the pixel check and freed after it.
            if (image != nullptr)
                XFree(image);
            image = XFixesGetCursorImage(xDisplay());
            return image != nullptr && image->width == 32 && image->height == 32 &&
                   image->xhot == picture.hotSpotX && image->yhot == picture.hotSpotY;
        });
        ASSERT_TRUE(shown) << id;
        // Mismatches are counted, so a wrong picture gives one failure and not up to 1024. X hands
        // the pixels over as unsigned long, which can be wider than 32 bits, hence the mask.
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                wrong += (image->pixels[y * 32 + x] & 0xFFFFFFFF) != premultiplied(pixelOf(picture, x, y));
        EXPECT_EQ(wrong, 0) << id;
        XFree(image);
    }
}

TEST_F(RealWindow, LogicalResolutionFollowsXftDpiElseTheScreen)
{
    Display* x = xDisplay();
    ASSERT_NE(x, nullptr);
    const int screen = DefaultScreen(x);
    // Pixels times 25.4 over millimetres is dots per inch: 1024 pixels on 271 mm would give 96.
    const int fromScreen =
        static_cast<int>(std::lround(DisplayHeight(x, screen) * 25.4 / DisplayHeightMM(x, screen)));
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), fromScreen);

    // The entry is second in the list, so it must be found by its name and not by its place.
    const std::string resources = "Xft.antialias:\t1\nXft.dpi:\t120\n";
    XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    // The layer reads over another connection, so the server must have the new value before the
    // question is put. The same dc then gives 120, which shows the answer is not fixed when the dc
    // is taken.
    XSync(x, False);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);

    // Brings the fallback back for the next check and leaves no setting behind for later tests on
    // this display.
    XDeleteProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER);
    XSync(x, False);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), fromScreen);
    ReleaseDC(nullptr, dc);
}

// A caption drag owns the pointer as the classic move loop does: from the
// drag's start to the release the window hears no move and is asked for no
// cursor, so the cursor set at the start stays; it moves with the pointer.
TEST_F(RealWindow, ADragMovesTheWindowWithoutMovesOrCursorRequests)
{
    dragOnPress = true;
    pointerTo(150, 150);
    pumpFor(std::chrono::milliseconds(100));
    // Moving the pointer here already caused moves and cursor requests, and these must not count
    // as part of the drag.
    delivered.clear();

    display->xdotool("mousedown 1");
    // The drag begins with a posted message, so the pointer has to wait until it is under way.
    ASSERT_TRUE(pumpUntil([&] { return window->dragging; }));
    for (int step = 1; step <= 10; ++step) {
        // Ten steps take the pointer from (150, 150) to (250, 200). The window must follow by the
        // same 100 and 50, from (100, 100) to (200, 150).
        pointerTo(150 + 10 * step, 150 + 5 * step);
        pumpFor(std::chrono::milliseconds(20));
    }
    display->xdotool("mouseup 1");
    ASSERT_TRUE(pumpUntil([&] { return !messagesOf(WM_LBUTTONUP).empty(); }));
    EXPECT_FALSE(window->dragging);

    int left = 0, top = 0;
    // The new position comes back from the server with a delay, so it is polled.
    EXPECT_TRUE(pumpUntil([&] {
        SDL_GetWindowPosition(window->sdl, &left, &top);
        return left == 200 && top == 150;
    })) << left
        << "," << top;
    // The move that recordingProcedure queued between press and drag must be missing here as well.
    EXPECT_EQ(messagesBetween(WM_NCLBUTTONDOWN, WM_LBUTTONUP), std::vector<UINT>{WM_SETCURSOR})
        << "nothing but the cursor request that comes with the release";

    // After the release the pointer is reported again.
    delivered.clear();
    // This point is inside the window at its new place.
    pointerTo(260, 210);
    EXPECT_TRUE(pumpUntil([&] { return !messagesOf(WM_MOUSEMOVE).empty(); }));
    EXPECT_FALSE(messagesOf(WM_SETCURSOR).empty());
}

} // namespace
