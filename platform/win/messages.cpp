// The message queue. Messages posted by the program and the desktop's input
// wait in one queue; PeekMessageW takes pending input in first (the
// backend's takeSystemInput) and never blocks.
#include "platform/win/messages.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"
#include "platform/win/window_layer.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace {

std::mutex queueLock;
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
// The pointer's screen position as the last input reported it; messages
// carry it. Kept here so that posting never calls into SDL, which may
// happen on any thread.
std::atomic<int> pointerX{0}, pointerY{0};

bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window != nullptr && msg.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// A window that needs painting gets WM_PAINT once nothing else waits.
bool pendingPaint(MSG* msg, HWND filterWindow, UINT filterMin, UINT filterMax)
{
    HWND found = nullptr;
    forEachLiveWindow([&](HWND window) {
        MSG paint{window, WM_PAINT, 0, 0, 0, {0, 0}};
        if (found == nullptr && window->needsPaint && matches(paint, filterWindow, filterMin, filterMax))
            found = window;
    });
    if (found == nullptr)
        return false;
    *msg = MSG{found, WM_PAINT, 0, 0, timeGetTime(), {0, 0}};
    return true;
}

} // namespace

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    takeSystemInput();
    {
        std::lock_guard<std::mutex> guard(queueLock);
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (!matches(*it, window, filterMin, filterMax))
                continue;
            *msg = *it;
            if (removeFlags & PM_REMOVE)
                queue.erase(it);
            return TRUE;
        }
        if (quitPosted && matches(MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}}, nullptr, filterMin, filterMax)) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, timeGetTime(), {0, 0}};
            if (removeFlags & PM_REMOVE)
                quitPosted = false;
            return TRUE;
        }
    }
    return pendingPaint(msg, window, filterMin, filterMax) ? TRUE : FALSE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr && !IsWindow(window))
        return FALSE;
    const POINT pointer{pointerX, pointerY};
    std::lock_guard<std::mutex> guard(queueLock);
    queue.push_back(MSG{window, message, wParam, lParam, timeGetTime(), pointer});
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return callWindowProcedure(window, message, wParam, lParam);
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr)
        return 0;
    return callWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void discardPointerMessages(HWND window)
{
    std::lock_guard<std::mutex> guard(queueLock);
    std::erase_if(queue, [&](const MSG& msg) {
        return msg.hwnd == window && (msg.message == WM_MOUSEMOVE || msg.message == WM_SETCURSOR);
    });
}

void rememberPointer(int screenX, int screenY)
{
    pointerX = screenX;
    pointerY = screenY;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> guard(queueLock);
    quitPosted = true;
    quitCode = exitCode;
}
