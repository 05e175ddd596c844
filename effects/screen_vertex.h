#pragma once
// The vertex of every flat drawing: already in pixels of the render target,
// origin at the top left, so the device neither transforms nor lights it.

#include "platform/gfx/d3d9.h"

struct ScreenVertex {
    float x, y;
    float z;   // always 1
    float rhw; // always 1
    D3DCOLOR diffuse;
    float u, v;
};

constexpr DWORD ScreenVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

static_assert(sizeof(ScreenVertex) == 28, "the vertex buffers hold 28-byte vertices");
static_assert(ScreenVertexFVF == 0x144);
