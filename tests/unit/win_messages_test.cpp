/*
 * Checks how input is packed into message parameters, and how messages travel from the queue or a
 * direct send to a window procedure. Most window tests use a bare window object whose procedure
 * writes into a shared list, so a test posts, sends or translates something and then reads what
 * arrived. The queue and that list outlive a single test, which is why the fixture empties both
 * before each one. The last test covers the other job of a queue poll: driving the GLib main
 * context.
 */
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"
#include "platform/win/windows.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <vector>

namespace {

TEST(MessagePacking, MousePositionLowWordXHighWordY)
{
    const LPARAM inside = packPoint(300, 45);
    EXPECT_EQ(LOWORD(inside), 300);
    EXPECT_EQ(HIWORD(inside), 45);
    // A motion just outside the window keeps its sign for GET_X_LPARAM.
    const LPARAM outside = packPoint(-5, 600);
    EXPECT_EQ(GET_X_LPARAM(outside), -5);
    EXPECT_EQ(GET_Y_LPARAM(outside), 600);
}

TEST(MessagePacking, WheelDistanceIsSigned120PerNotchInTheHighWord)
{
    // 1000 notches would be 120000, too much for a signed 16-bit word. It has to stop at 32767,
    // since plain truncation would give -11072 and turn the scroll around.
    const struct {
        int notches;
        WORD keys;
        short distance;
    } cases[] = {
        {1, 0, 120}, {-1, 0, -120}, {3, MK_SHIFT, 360}, {-2, MK_CONTROL | MK_LBUTTON, -240}, {1000, 0, 32767},
    };
    for (const auto& c : cases) {
        const WPARAM packed = packWheel(c.notches, c.keys);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(packed), c.distance) << c.notches;
        EXPECT_EQ(LOWORD(packed), c.keys) << c.notches;
        // Fails if a negative distance is sign-extended: -120 has to become 0xFF880000 and leave
        // the upper half of a 64-bit value at 0.
        EXPECT_EQ(packed >> 32, 0u) << "a classic wParam has 32 bits";
    }
}

TEST(MessagePacking, VirtualKeys)
{
    EXPECT_EQ(virtualKeyOf(27), VK_ESCAPE); // SDLK_ESCAPE
    // Letters arrive in lower case, but their virtual keys are the capitals' codes.
    EXPECT_EQ(virtualKeyOf('a'), 'A');
    EXPECT_EQ(virtualKeyOf('7'), '7');
    EXPECT_EQ(virtualKeyOf(' '), VK_SPACE);
    // A key without a mapping gives 0.
    EXPECT_EQ(virtualKeyOf('~'), 0);
}

// Global because a window procedure is a plain function and has no object to store into.
std::vector<MSG> received;

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    received.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    // An answer other than 0, so that a result coming from here can be told from the default
    // procedure's 0.
    return 7;
}

// Supplies a window that is never really created: an HWND is a pointer to this struct, so the
// address of the member serves as the handle.
class FakeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The accelerator table is looked up in these resources, so they have to be registered
        // first.
        useProgramResources(&programResources);
        received.clear();
        window.procedure = recordingProcedure;
        MSG leftover;
        // Takes out whatever an earlier test left in the queue.
        while (PeekMessageW(&leftover, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HWND__ window;
};

TEST_F(FakeWindow, EscapeAcceleratorSendsQuitCommand)
{
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS + 1)), nullptr);

    // Three near misses: the right key going up, another key going down, and the right code as a
    // character message.
    MSG escapeUp{&window, WM_KEYUP, VK_ESCAPE, 0, 0, {0, 0}};
    MSG otherKey{&window, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
    MSG escapeChar{&window, WM_CHAR, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateAcceleratorW(&window, table, &escapeUp));
    EXPECT_FALSE(TranslateAcceleratorW(&window, table, &otherKey));
    EXPECT_FALSE(TranslateAcceleratorW(&window, table, &escapeChar));
    EXPECT_TRUE(received.empty());

    MSG escapeDown{&window, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    EXPECT_TRUE(TranslateAcceleratorW(&window, table, &escapeDown));
    // The command is already there without any polling, so it is sent straight to the window and
    // not posted.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_COMMAND);
    EXPECT_EQ(LOWORD(received[0].wParam), ID_QUIT);
    // A high word of 1 marks a command that came from an accelerator; a menu would give 0.
    EXPECT_EQ(HIWORD(received[0].wParam), 1);
}

TEST_F(FakeWindow, QueueOrderPeekWithoutRemovingAndFilters)
{
    PostMessageW(&window, WM_USER + 1, 1, 0);
    PostMessageW(&window, WM_USER + 2, 2, 0);
    PostQuitMessage(0);

    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    // The filter reaches past the first message and takes the second, and the first must still be
    // waiting afterwards.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    // Dispatching passes the window procedure's own result back.
    EXPECT_EQ(DispatchMessageW(&msg), 7);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].wParam, 1u);

    // The quit message comes once everything posted before it is taken.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // Quit is delivered once and is not repeated by later polls.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(FakeWindow, SubclassingThroughTheStoredValues)
{
    EXPECT_EQ(GetWindowLongPtrW(&window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(recordingProcedure));
    const LONG_PTR previous =
        SetWindowLongPtrW(&window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
    EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(recordingProcedure));
    // Returns the value stored before, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrW(&window, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(&window, GWLP_USERDATA), 1234);
    // The answer is now 0 and no longer 7, so the replaced procedure is really the one being
    // called.
    EXPECT_EQ(SendMessageW(&window, WM_USER, 0, 0), 0);
    EXPECT_TRUE(received.empty());
}

TEST_F(FakeWindow, CloseDestroysTheWindowWhichHearsDestroyOnce)
{
    // Called directly, so the close message itself is not recorded; only the destroy message it
    // causes reaches the window's procedure.
    EXPECT_EQ(DefWindowProcW(&window, WM_CLOSE, 0, 0), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(&window));
    // Messages to a destroyed window go nowhere.
    EXPECT_FALSE(PostMessageW(&window, WM_CLOSE, 0, 0));
    EXPECT_EQ(SendMessageW(&window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(received.size(), 1u);
}

// The default GLib main context (where the session bus is served) gets one
// turn in every poll, and a poll never waits for a source to become ready.
TEST(MessageQueue, EveryPollGivesTheGLibMainContextOneTurnWithoutWaiting)
{
    int idleRuns = 0;
    bool timeoutFired = false;
    // An idle source is ready at every turn, so its count equals the number of turns the context
    // was given.
    const guint idle = g_idle_add(
        [](gpointer runs) {
            ++*static_cast<int*>(runs);
            return G_SOURCE_CONTINUE;
        },
        &idleRuns);
    // This source is not due for 60 seconds; a poll that blocked until it was ready would break
    // the 5-second limit below.
    const guint timeout = g_timeout_add_seconds(
        60,
        [](gpointer fired) {
            *static_cast<bool*>(fired) = true;
            return G_SOURCE_REMOVE;
        },
        &timeoutFired);
    const auto start = std::chrono::steady_clock::now();
    MSG msg{};
    // Polling without removal counts as a turn as well, which makes three in all.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(idleRuns, 3);
    EXPECT_FALSE(timeoutFired);
    // Both sources point at local variables and sit in the process-wide context, so they have to
    // go before the function returns.
    g_source_remove(idle);
    g_source_remove(timeout);
}

} // namespace
