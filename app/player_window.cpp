#include "app/player_window.h"

#include "app/player_commands.h"
#include "base/device_pointer.h"
#include "effects/timeline.h"
#include "archive/resource_manager.h"
#include "platform/media/media_bus.h"
#include "resources/resource_ids.h"

void PlayerWindow::releaseResources()
{
    // Nothing a frame uses goes before the render thread has ended.
    stopRenderThread();
    // The desktop stops seeing the player as soon as it shuts down.
    mediaControls.reset();
    // The cover goes while the device that made it still exists.
    cover.release();
    Window::releaseResources();
}

// Everything a frame draws is made here, on the UI thread, before the
// render thread exists.
HRESULT PlayerWindow::createScene()
{
    loadCover();
    mediaControls = MediaControls::start(hwnd, audio);
    return S_OK;
}

// A cover missing from the pack leaves a quad without a picture; the frames
// still draw, and the result is not tested.
void PlayerWindow::loadCover()
{
    Stream* picture = ResourceManager::instance()->open(u"data/cover512.jpg");
    cover.loadFromStream(picture, 0, 0, 512, 512);
    delete picture;
}

void PlayerWindow::updateScene(double t)
{
    Timeline::instance().update(t);
}

void PlayerWindow::renderScene()
{
    if (gDevice == nullptr)
        return;
    if (SUCCEEDED(gDevice->BeginScene())) {
        gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        gDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // The cover fills the back buffer, so there is no Clear.
        cover.render();
        Timeline::instance().render();
        gDevice->EndScene();
    }
    gDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

LRESULT PlayerWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_APPCOMMAND:
    case kMediaSetVolumeMessage:
        return onPlayerCommand(message, wParam, lParam);
    default:
        break;
    }
    return Window::handleMessage(message, wParam, lParam);
}

LRESULT PlayerWindow::onPlayerCommand(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMediaSetVolumeMessage) {
        setVolumeFromDesktop(audio, wParam);
        return 0;
    }
    const PlayerCommand command = playerCommandOf(message, wParam, lParam);
    if (command == PlayerCommand::None)
        return Window::handleMessage(message, wParam, lParam);
    // As the Escape key's command does.
    if (command == PlayerCommand::Quit)
        return Window::handleMessage(WM_COMMAND, MAKEWPARAM(ID_QUIT, 1), 0);
    runPlayerCommand(audio, command);
    // A handled WM_APPCOMMAND answers TRUE.
    return message == WM_APPCOMMAND ? TRUE : 0;
}
