#include "effects/sphere_deformation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int LeftVertices = 32;
// Bins this quiet or quieter are amplified before the logarithm.
constexpr float QuietBin = 0.001f;
constexpr float LeftQuietGain = 8.0f;
constexpr float RightQuietGain = 5.0f;

// A level that is not a number counts as silence, as it does in the strip.
float silentIfNotANumber(float bin) { return std::isnan(bin) ? 0.0f : bin; }

} // namespace

float leftDisplacement(float bin)
{
    bin = silentIfNotANumber(bin);
    if (bin <= QuietBin)
        bin *= LeftQuietGain;
    return 2.0f * std::log10(1.0f + bin);
}

float rightDisplacement(float bin)
{
    bin = std::max(silentIfNotANumber(bin), QuietestRightBin);
    if (bin <= QuietBin)
        bin *= RightQuietGain;
    return -0.025f * std::log10(bin);
}

void deformSphere(const float* left, const float* right, bool playing, SphereCopy& target)
{
    const SphereModel& model = sphereModel();
    if (!playing) {
        target = model.positions;
        return;
    }
    for (int k = 0; k < SphereModel::VertexCount; ++k) {
        const float d =
            k < LeftVertices ? leftDisplacement(left[k]) : rightDisplacement(right[k - LeftVertices]);
        target[k] = model.positions[k] + model.normals[k] * d;
    }
}
