/*
 * Builds the sphere's points, normals and line list once, in the constructor, and shares the
 * result through sphereModel. Points come first, since normals are derived from them; the indices
 * depend only on the numbering.
 */
#include "effects/sphere_model.h"

#include <cmath>

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;

// Skips the two poles: meridian 3, parallel 2 is vertex 2 + 18 + 2 = 22, and the last is 61.
int meridianVertex(int meridian, int parallel) { return 2 + SphereModel::Parallels * meridian + parallel; }

} // namespace

D3DXVECTOR3 sphericalPoint(float r, float azimuth, float polar)
{
    return D3DXVECTOR3(r * std::cos(azimuth) * std::sin(polar), r * std::cos(polar),
                       r * std::sin(azimuth) * std::sin(polar));
}

D3DXVECTOR3 vec3Normalize(const D3DXVECTOR3& v)
{
    // The vector must not have length zero, as its length is divided by.
    return v * (1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

SphereModel::SphereModel()
{
    positions[0] = sphericalPoint(Radius, 0.0f, 0.0f);
    positions[1] = sphericalPoint(Radius, 0.0f, Pi);
    for (int i = 0; i < Meridians; ++i) {
        for (int j = 0; j < Parallels; ++j) {
            const float azimuth = static_cast<float>(i) * TwoPi / Meridians;
            // Runs from Pi/7 to 6 Pi/7, so no parallel falls on a pole.
            const float polar = static_cast<float>(j + 1) * Pi / (Parallels + 1);
            positions[meridianVertex(i, j)] = sphericalPoint(Radius, azimuth, polar);
        }
    }
    // Stops at 62: the spare slots hold zero vectors, which cannot be normalised.
    for (int k = 0; k < VertexCount; ++k)
        normals[k] = vec3Normalize(positions[k]);

    // Ends at 260: 10 x 7 meridian segments plus 6 x 10 parallel ones, two indices each, fill the
    // array exactly.
    int next = 0;
    auto segment = [&](int from, int to) {
        indices[next++] = static_cast<WORD>(from);
        indices[next++] = static_cast<WORD>(to);
    };
    for (int i = 0; i < Meridians; ++i) {
        segment(0, meridianVertex(i, 0));
        for (int j = 0; j + 1 < Parallels; ++j)
            segment(meridianVertex(i, j), meridianVertex(i, j + 1));
        segment(meridianVertex(i, Parallels - 1), 1);
    }
    for (int j = 0; j < Parallels; ++j) {
        for (int i = 0; i + 1 < Meridians; ++i)
            segment(meridianVertex(i, j), meridianVertex(i + 1, j));
        // Closes the ring from meridian 9 back to meridian 0.
        segment(meridianVertex(Meridians - 1, j), meridianVertex(0, j));
    }
}

const SphereModel& sphereModel()
{
    static const SphereModel model;
    return model;
}
