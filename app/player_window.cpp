#include "app/player_window.h"

#include "app/display_scale.h"
#include "app/installed_places.h"
#include "app/player_commands.h"
#include "app/pointer_zones.h"
#include "app/window_outline.h"
#include "archive/resource_manager.h"
#include "base/device_pointer.h"
#include "app/render_turns.h"
#include "effects/captions_effect.h"
#include "effects/logo_effect.h"
#include "effects/pack_pictures.h"
#include "effects/spectrum_strip_effect.h"
#include "effects/timeline.h"
#include "effects/visualiser_effect.h"
#include "panel/control_panel.h"
#include "platform/media/media_bus.h"
#include "platform/win/desktop_scale.h"
#include "resources/resource_ids.h"

namespace {

constexpr float LogoEnd = 9.9f;
constexpr int CursorSize = 32; // the cursors' art

} // namespace

PlayerWindow::PlayerWindow() = default;

PlayerWindow::~PlayerWindow()
{
    // A frame may still be drawing the panel.
    stopRenderThread();
    audio.setPanel(nullptr);
}

void PlayerWindow::releaseResources()
{
    // Nothing a frame uses goes before the render thread has ended.
    stopRenderThread();
    // The desktop stops seeing the player as soon as it shuts down.
    mediaControls.reset();
    for (const std::unique_ptr<Effect>& effect : timedEffects)
        effect->destroy();
    timedEffects.clear();
    strip = nullptr;
    if (panel)
        panel->destroy();
    // The cover and the start state go while the device that made them still
    // exists.
    cover.release();
    Timeline::instance().setStartState(nullptr);
    startState.reset();
    PlayerShell::releaseResources();
}

// Everything a frame draws is made here, on the UI thread, before the
// render thread exists.
HRESULT PlayerWindow::createScene()
{
    createStartState();
    loadCursors();
    loadCover();
    scheduleEffect(std::make_unique<LogoEffect>(), 2.5f, LogoEnd);
    auto spectrumStrip = std::make_unique<SpectrumStripEffect>(&audio);
    strip = spectrumStrip.get();
    scheduleEffect(std::move(spectrumStrip), LogoEnd, TimeWindow::Never);
    scheduleEffect(std::make_unique<CaptionsEffect>(&audio), LogoEnd, TimeWindow::Never);
    scheduleEffect(std::make_unique<VisualiserEffect>(&audio), LogoEnd, TimeWindow::Never);
    createPanel();
    mediaControls = MediaControls::start(hwnd, audio, installedPlaces().coverPicture);
    return createOutline();
}

// The device's own states with culling, lighting and the depth test off:
// what the cover, each effect (the timeline applies it) and the panel start
// from, so that none depends on what another one set.
void PlayerWindow::createStartState()
{
    gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    gDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    gDevice->CreateStateBlock(D3DSBT_ALL, startState.put());
    Timeline::instance().setStartState(startState.get());
}

void PlayerWindow::applyStartState()
{
    if (startState)
        startState->Apply();
}

void PlayerWindow::loadCursors()
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    arrowCursor = LoadCursorW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR));
    handCursor = LoadCursorW(program, MAKEINTRESOURCEW(IDC_HAND_CURSOR));
    // At scale 2 the cursors grow with the desktop's own pointer.
    if (pixelScale > 1 && desktopCursorSize() >= LargeCursorSize) {
        const int size = CursorSize * pixelScale;
        if (HANDLE arrow =
                LoadImageW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR), IMAGE_CURSOR, size, size, 0))
            arrowCursor = static_cast<HCURSOR>(arrow);
        if (HANDLE hand = LoadImageW(program, MAKEINTRESOURCEW(IDC_HAND_CURSOR), IMAGE_CURSOR, size, size, 0))
            handCursor = static_cast<HCURSOR>(hand);
    }
    // The arrow is the window's pointer from the start, not from its first move.
    SetCursor(arrowCursor);
}

void PlayerWindow::scheduleEffect(std::unique_ptr<Effect> effect, float start, float end)
{
    Timeline::instance().schedule(effect.get(), start, end);
    timedEffects.push_back(std::move(effect));
}

// A cover missing from the pack leaves a quad without a picture; the frames
// still draw, and the result is not tested.
void PlayerWindow::loadCover()
{
    cover.createQuad(0, 0, 512, 512);
    cover.setTexture(loadPackPicture(u"data/cover512.jpg").texture);
}

// From here on the playback machine tells the panel what it does.
void PlayerWindow::createPanel()
{
    panel = std::make_unique<ControlPanel>();
    panel->create();
    audio.setPanel(panel.get());
}

// Last: until now the window is a plain square.
HRESULT PlayerWindow::createOutline()
{
    const std::unique_ptr<Stream> mask(ResourceManager::instance()->open(u"vqrn/tolek407.wuz"));
    return cutWindowToMask(hwnd, mask.get(), pixelScale);
}

// Runs before the frame's scene begins: effects may draw into targets of
// their own here (the spectrum strip paints its new column, or records it
// while the frame will not be shown).
void PlayerWindow::updateScene(double t)
{
    if (strip)
        strip->setHidden(frameHidden);
    Timeline::instance().update(t);
    if (panel)
        panel->update(t);
}

void PlayerWindow::renderScene()
{
    if (gDevice == nullptr)
        return;
    if (SUCCEEDED(gDevice->BeginScene())) {
        applyStartState();
        // The cover fills the back buffer, so there is no Clear.
        cover.render();
        Timeline::instance().render();
        // Last, so the panel lies over everything.
        if (panel) {
            applyStartState();
            panel->render();
        }
        gDevice->EndScene();
    }
    gDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

LRESULT PlayerWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: return 0; // the frames cover the whole window
    case WM_SETCURSOR: SetCursor(arrowCursor); break;
    case WM_NCLBUTTONDOWN:
        SetCursor(handCursor); // the base starts the drag
        break;
    case WM_MOUSEMOVE: {
        const PointerPosition point = pointerPositionOf(playerPixelsOf(lParam, pixelScale));
        onPointerMove(point.x, point.y);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The zones and the base see the player's pixels; the drag itself
        // follows the pointer on the screen.
        lParam = playerPixelsOf(lParam, pixelScale);
        const PointerPosition point = pointerPositionOf(lParam);
        if (onButtonClick(point.x, point.y))
            return 0;
        break; // the base drags the window
    }
    case WM_KEYDOWN:
    case WM_APPCOMMAND:
    case kMediaSetVolumeMessage: return onPlayerCommand(message, wParam, lParam);
    case kMediaRaiseMessage: SetForegroundWindow(hwnd); return 0;
    default: break;
    }
    return PlayerShell::handleMessage(message, wParam, lParam);
}

// Called on every move, not only when the pointer crosses the zone's edge;
// leaving the window calls nothing, so the panel may stay shown.
void PlayerWindow::onPointerMove(int x, int y)
{
    const WaitingRenderLock lock;
    if (!panel)
        return;
    if (isInPanelZone({x, y}))
        panel->show();
    else
        panel->hide();
}

bool PlayerWindow::onButtonClick(int x, int y)
{
    const ClickZone zone = clickZoneAt({x, y});
    if (zone == ClickZone::None)
        return false;
    PlayerCommand command = PlayerCommand::None;
    switch (zone) {
    case ClickZone::Previous: command = PlayerCommand::Previous; break;
    case ClickZone::Next: command = PlayerCommand::Next; break;
    case ClickZone::Stop: command = PlayerCommand::Stop; break;
    case ClickZone::Pause: command = PlayerCommand::Pause; break;
    case ClickZone::Play: command = PlayerCommand::Play; break;
    case ClickZone::Swallowed:
    case ClickZone::None: break;
    }
    runPlayerCommand(audio, command);
    return true;
}

LRESULT PlayerWindow::onPlayerCommand(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMediaSetVolumeMessage) {
        setVolumeFromDesktop(audio, wParam);
        return 0;
    }
    const PlayerCommand command = playerCommandOf(message, wParam, lParam);
    if (command == PlayerCommand::None)
        return PlayerShell::handleMessage(message, wParam, lParam);
    // As the Escape key's command does.
    if (command == PlayerCommand::Quit)
        return PlayerShell::handleMessage(WM_COMMAND, MAKEWPARAM(ID_QUIT, 1), 0);
    runPlayerCommand(audio, command);
    // A handled WM_APPCOMMAND answers TRUE.
    return message == WM_APPCOMMAND ? TRUE : 0;
}
