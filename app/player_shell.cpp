#include "app/player_shell.h"

#include "app/display_scale.h"
#include "app/exit_status.h"
#include "app/installed_places.h"
#include "app/picture_read_ahead.h"
#include "app/render_turns.h"
#include "app/window_outline.h"
#include "archive/pack_archive.h"
#include "archive/resource_manager.h"
#include "base/debug_console.h"
#include "base/render_mutex.h"
#include "base/system_caps.h"
#include "base/text_encoding.h"
#include "effects/timeline.h"
#include "platform/win/desktop_scale.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char16_t* WindowClassName = u"Kestrava";
constexpr int WindowWidth = 512;
constexpr int WindowHeight = 512;

} // namespace

PlayerShell::WindowClass::WindowClass()
{
    description.cbSize = sizeof(WNDCLASSEXW);
    description.style = CS_HREDRAW | CS_VREDRAW;
    description.lpfnWndProc = DefWindowProcW;
    description.hInstance = GetModuleHandleW(nullptr);
    description.hIcon = LoadIconW(description.hInstance, MAKEINTRESOURCEW(IDI_PROGRAM));
    description.lpszClassName = WindowClassName;
    RegisterClassExW(&description);
}

PlayerShell::WindowClass::~WindowClass() { UnregisterClassW(WindowClassName, description.hInstance); }

int PlayerShell::run()
{
    if (FAILED(initialize()))
        return audio.albumDeclined() ? ExitNormal : ExitFailed;
    renderThread.allowFrames();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
    runMessageLoop(LoadAcceleratorsW(windowClass.description.hInstance, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
    return ExitNormal;
}

HRESULT PlayerShell::initialize()
{
    createMainWindow();

    // Every picture and the effect file come from the pack found at start
    // (app/installed_places.h); without it every resource is simply absent.
    const std::u16string packFile = utf8ToUtf16(installedPlaces().pack.string());
    auto* pack = new PackArchive;
    pack->mountFile(packFile.c_str());
    ResourceManager::instance()->mount(pack);

    if (hwnd == nullptr) {
        // The log keeps its lines as they have always been; a terminal user
        // is told in plain words why no window appears.
        std::fprintf(stderr, "lumnika: cannot open a window: no display\n");
    }
    if (HRESULT hr = device.create(hwnd, pixelScale); FAILED(hr))
        return hr;
    DebugConsole::instance().info("Window: d3d device created, windowed mode");

    // The probe mostly waits: the album's files are read and the pack's
    // pictures decoded meanwhile.
    audio.prefetchTracks();
    decodePackPicturesAhead(packFile.c_str());
    SystemCaps::instance().probe();
    DebugConsole::instance().info("Window: drawn at scale %d (%s)", pixelScale, scaleReason.c_str());

    if (FAILED(audio.init(hwnd)))
        return E_FAIL;

    createScene();

    // Time 0 of every effect is now: loading the scene does not count.
    Timeline::instance().start();
    DebugConsole::instance().info("Window: timeline started");

    audio.play();

    return renderThread.start(hwnd);
}

void PlayerShell::createMainWindow()
{
    DEVMODEW mode{};
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    chooseScale(mode);
    const int width = WindowWidth * pixelScale, height = WindowHeight * pixelScale;
    // A screen smaller than the window keeps the window's corner on it.
    const int x = std::max(0, (static_cast<int>(mode.dmPelsWidth) - width) >> 1);
    const int y = std::max(0, (static_cast<int>(mode.dmPelsHeight) - height) >> 1);

    hwnd = CreateWindowExW(0, WindowClassName, u"Kestrava", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS, x, y,
                           width, height, nullptr, nullptr, windowClass.description.hInstance, nullptr);
    // What the system made of the request: a Wayland compositor, for one,
    // places the window itself and tells the program no position.
    RECT placed{x, y, x + width, y + height};
    if (hwnd != nullptr)
        GetWindowRect(hwnd, &placed);
    DebugConsole::instance().info("Window: window created, (%d, %d) : %dx%d", static_cast<int>(placed.left),
                                  static_cast<int>(placed.top), static_cast<int>(placed.right - placed.left),
                                  static_cast<int>(placed.bottom - placed.top));

    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(staticWindowProc));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    input.attach(hwnd, pixelScale);
}

void PlayerShell::chooseScale(const DEVMODEW& screen)
{
    ScaleSettings settings;
    settings.requested = requestedScale;
    settings.gdkScale = std::getenv("GDK_SCALE");
    // The desktop's resources are not read when the command line decides.
    if (requestedScale == 0)
        settings.textResolution = desktopTextResolution();
    settings.screenWidth = static_cast<int>(screen.dmPelsWidth);
    settings.screenHeight = static_cast<int>(screen.dmPelsHeight);
    const DisplayScale scale = chooseDisplayScale(settings, WindowWidth);
    pixelScale = scale.factor;
    scaleReason = scale.reason;
    // Text sized from the screen's resolution is sized in the player's pixels.
    setProgramPixelScale(pixelScale);
}

LRESULT PlayerShell::staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr) {
        if (auto* owner = reinterpret_cast<PlayerShell*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            return owner->handleMessage(message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Everything a frame draws is made here, on the UI thread, before the
// render thread exists.
void PlayerShell::createScene()
{
    input.loadCursors();
    scene.create();
    input.setPanel(scene.controlPanel());
    mediaControls = MediaControls::start(hwnd, audio, installedPlaces().coverPicture);
    createOutline();
}

// Last: until now the window is a plain square.
HRESULT PlayerShell::createOutline()
{
    const std::unique_ptr<Stream> mask(ResourceManager::instance()->open(WindowMaskName));
    return cutWindowToMask(hwnd, mask.get(), pixelScale);
}

void PlayerShell::runMessageLoop(HACCEL accelerators)
{
    MSG msg{};
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        const BOOL got = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        {
            const WaitingRenderLock lock;
            audio.update();
        }
        if (got) {
            if (!TranslateAcceleratorW(hwnd, accelerators, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        } else {
            Sleep(10);
        }
    }
}

// Nothing a frame uses goes before the render thread has ended.
void PlayerShell::releaseResources()
{
    renderThread.stop();
    // The desktop stops seeing the player as soon as it shuts down.
    mediaControls.reset();
    input.setPanel(nullptr);
    // The scene goes while the device that made it still exists.
    scene.release();
    audio.shutdown(); // takes RenderMutex itself
    device.release();
    DebugConsole::instance().info("Window: window destroyed, resources released");
}

LRESULT PlayerShell::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // Escape releases without destroying the window, so a close (or a
        // second Escape) may still bring WM_DESTROY before the loop ends.
        if (!resourcesReleased) {
            resourcesReleased = true;
            releaseResources();
        }
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_ERASEBKGND: return 0; // the frames cover the whole window
    case WM_CLOSE: renderThread.requestQuit(); break;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_QUIT) {
            renderThread.requestQuit();
            SendMessageW(hwnd, WM_DESTROY, 0, 0);
        }
        break;
    default:
        if (const std::optional<LRESULT> answer = input.handle(message, wParam, lParam))
            return *answer;
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
