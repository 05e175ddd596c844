#pragma once
// Symbolic names of result codes, for log lines such as "QuadImage: D3D(%s)".

#include "platform/win/win_types.h"

// The name of a result code ("D3DERR_INVALIDCALL", "E_FAIL", "S_OK"). A code
// this layer does not know gives "Unknown error 0x8876ABCD" in a buffer of
// the calling thread, valid until that thread's next call.
const char16_t* DXGetErrorString(HRESULT hr);
