// A hidden 512 x 512 window with a device on it, for the benchmarks that draw
// the player's effects without showing them. Made and given back in the
// order the player uses; needs a display.
#pragma once

#include <SDL2/SDL.h>

#include "platform/gfx/d3d9.h"

class HiddenDevice {
public:
    // The device goes into *device; `name` heads the error line when it
    // cannot be made.
    HiddenDevice(const char* name, IDirect3DDevice9** device);
    ~HiddenDevice();
    HiddenDevice(const HiddenDevice&) = delete;
    HiddenDevice& operator=(const HiddenDevice&) = delete;

    bool ready() const { return *device_ != nullptr; }

private:
    IDirect3DDevice9** device_;
    SDL_Window* window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
};
