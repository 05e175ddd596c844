/*
 * Holds the single definition of the shared device pointer, null at first.
 */
#include "base/device_pointer.h"

IDirect3DDevice9* gDevice = nullptr;
