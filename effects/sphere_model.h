#pragma once
// The wire-frame sphere both sphere renderers draw: 62 points on ten
// meridians and six parallels between two poles, the unit normals along
// which the music pushes them, and the 130 line segments that join them.

#include "platform/gfx/d3dx9.h"

#include <array>

struct SphereModel {
    static constexpr float Radius = 0.42f;
    static constexpr int Meridians = 10;
    static constexpr int Parallels = 6;
    static constexpr int VertexCount = 2 + Meridians * Parallels;
    // Vertex arrays are made a little longer than the model needs.
    static constexpr int VertexSlots = 64;
    static constexpr int SegmentCount = Meridians * (Parallels + 1) + Parallels * Meridians;
    static constexpr int IndexCount = 2 * SegmentCount;

    // Vertex 0 is the top pole, vertex 1 the bottom one; then meridian by
    // meridian, top to bottom.
    std::array<D3DXVECTOR3, VertexSlots> positions{};
    std::array<D3DXVECTOR3, VertexSlots> normals{};
    // A line list: every meridian from pole to pole, then every parallel
    // once around.
    std::array<WORD, IndexCount> indices{};

    SphereModel();
};

static_assert(SphereModel::VertexCount == 62);
static_assert(SphereModel::IndexCount == 260);

// The one model, built at the first call.
const SphereModel& sphereModel();

// (r cos(azimuth) sin(polar), r cos(polar), r sin(azimuth) sin(polar)):
// y is up and the polar angle is measured from +y.
D3DXVECTOR3 sphericalPoint(float r, float azimuth, float polar);
// v scaled to length 1.
D3DXVECTOR3 vec3Normalize(const D3DXVECTOR3& v);
