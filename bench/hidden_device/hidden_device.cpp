/*
 * Sets up SDL video, a hidden OpenGL window and a Direct3D 9 device on it, and hands the device
 * out through the caller's pointer. Any failure is printed and leaves that pointer null, which is
 * what ready() tests. The destructor gives back device, Direct3D object and window in that order,
 * then quits SDL.
 */
#include "hidden_device.h"

#include <cstdio>

#include "platform/win/gl_window.h"
#include "platform/win/window_handle.h"

HiddenDevice::HiddenDevice(const char* name, IDirect3DDevice9** device) : device_(device)
{
    *device_ = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: %s\n", name, SDL_GetError());
        return;
    }
    requestWindowFramebuffer(); // as the window layer makes the player's window
    window_ = SDL_CreateWindow(name, 0, 0, 512, 512, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    HWND__ handle{};
    handle.sdl = window_;
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    if (window_ == nullptr || d3d_ == nullptr ||
        d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &handle, D3DCREATE_MULTITHREADED, &parameters,
                           device_) != D3D_OK) {
        *device_ = nullptr;
        std::fprintf(stderr, "%s: no device\n", name);
    }
}

HiddenDevice::~HiddenDevice()
{
    // Reads the caller's own pointer, so it must outlive this object and the caller must not
    // release the device.
    if (*device_ != nullptr)
        (*device_)->Release();
    *device_ = nullptr;
    if (d3d_ != nullptr)
        d3d_->Release();
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    SDL_Quit();
}
