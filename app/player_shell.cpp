#include "app/player_shell.h"

#include "app/display_scale.h"
#include "app/exit_status.h"
#include "app/installed_places.h"
#include "app/picture_read_ahead.h"
#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "app/render_turns.h"
#include "base/render_mutex.h"
#include "base/system_caps.h"
#include "base/text_encoding.h"
#include "effects/timeline.h"
#include "archive/pack_archive.h"
#include "archive/resource_manager.h"
#include "platform/gfx/dxerr.h"
#include "platform/win/desktop_scale.h"
#include "resources/resource_ids.h"

#include <boost/function.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char16_t* WindowClassName = u"Kestrava";
constexpr int WindowWidth = 512;
constexpr int WindowHeight = 512;

} // namespace

PlayerShell::PlayerShell() : windowClass{} { registerWindowClass(); }

PlayerShell::~PlayerShell()
{
    stopRenderThread();
    // A failed start-up leaves what it made so far; it goes with the window.
    releaseDevice();
    UnregisterClassW(WindowClassName, windowClass.hInstance);
}

void PlayerShell::registerWindowClass()
{
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_PROGRAM));
    windowClass.lpszClassName = WindowClassName;
    RegisterClassExW(&windowClass);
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
                           width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    DebugConsole::instance().info("Window: window created, (%d, %d) : %dx%d", x, y, width, height);

    previousWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(staticWindowProc)));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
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
    if (HRESULT hr = createDevice(); FAILED(hr))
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

    return startRenderThread();
}

HRESULT PlayerShell::createDevice()
{
    direct3d = gfx::Ref<IDirect3D9>::adopt(Direct3DCreate9(D3D_SDK_VERSION));
    if (!direct3d)
        return E_FAIL;

    D3DPRESENT_PARAMETERS presentation{};
    presentation.Windowed = TRUE;
    presentation.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentation.BackBufferFormat = D3DFMT_UNKNOWN;
    presentation.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // At a scale the back buffer keeps the player's 512 x 512 pixels and the
    // device draws them at the window's own pixels.
    if (pixelScale > 1) {
        presentation.BackBufferWidth = WindowWidth;
        presentation.BackBufferHeight = WindowHeight;
    }

    // The capabilities are probed once the device exists, so this reads the
    // flag's initial value: software vertex processing.
    const DWORD vertexProcessing = SystemCaps::instance().hardwareVertexProcessing
                                       ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                       : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const HRESULT hr =
        direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd,
                               D3DCREATE_MULTITHREADED | vertexProcessing, &presentation, device.put());
    gDevice = device.get();
    if (FAILED(hr)) {
        const std::string name = toAnsi(DXGetErrorString(hr));
        DebugConsole::instance().error("Kestrava: D3D(%s)", name.c_str());
        if (hwnd != nullptr)
            std::fprintf(stderr, "lumnika: cannot open a window: the graphics device failed (%s)\n",
                         name.c_str());
        return E_FAIL;
    }
    return S_OK;
}

// The program-wide device pointer goes first, so that nothing reaches the
// device through it once the device is released.
void PlayerShell::releaseDevice()
{
    gDevice = nullptr;
    device.reset();
    direct3d.reset();
}

HRESULT PlayerShell::startRenderThread()
{
    try {
        renderThread = boost::thread(boost::function<void()>(MainRenderingThread{this}));
    } catch (const boost::thread_resource_error&) {
        DebugConsole::instance().error("Window: render thread not started");
        return E_FAIL;
    }
    return S_OK;
}

void PlayerShell::stopRenderThread()
{
    if (!quitRequested)
        requestQuit();
    if (renderThread.joinable())
        renderThread.join();
}

void PlayerShell::releaseResources()
{
    stopRenderThread();
    audio.shutdown(); // takes RenderMutex itself
    releaseDevice();
    DebugConsole::instance().info("Window: window destroyed, resources released");
}

int PlayerShell::run()
{
    if (FAILED(initialize()))
        return audio.albumDeclined() ? ExitNormal : ExitFailed;
    {
        boost::mutex::scoped_lock lock(RenderMutex);
        active = true;
        ready = true;
    }
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
    runMessageLoop(LoadAcceleratorsW(windowClass.hInstance, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
    return ExitNormal;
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

void PlayerShell::requestQuit()
{
    const WaitingRenderLock lock;
    quitRequested = true;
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
    case WM_CLOSE: requestQuit(); break;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_QUIT) {
            requestQuit();
            SendMessageW(hwnd, WM_DESTROY, 0, 0);
        }
        break;
    case WM_LBUTTONDOWN: PostMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0); break;
    case WM_MOUSEWHEEL: {
        const WaitingRenderLock lock;
        audio.changeVolume(volumeChangeOf(wParam));
        break;
    }
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

float PlayerShell::volumeChangeOf(WPARAM wParam)
{
    const std::int32_t packed = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    const std::int32_t distance = packed / 65535;
    return static_cast<float>(distance * 0.0005);
}
