#pragma once
// The one Direct3D device, used by all drawing code. Null until the window
// has created it; created and released on the UI thread.

#include "platform/gfx/d3d9.h"

extern IDirect3DDevice9* gDevice;
