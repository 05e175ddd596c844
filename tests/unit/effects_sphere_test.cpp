// The sphere both renderers draw: its model, how the spectra deform it and
// the trail of copies with their strengths and turns, and which renderer
// draws it.

#include "base/system_caps.h"
#include "effects/blur_sphere_visualiser.h"
#include "effects/sphere_deformation.h"
#include "effects/sphere_history.h"
#include "effects/sphere_model.h"
#include "effects/sphere_visualiser.h"
#include "effects/visualiser_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr float Pi = 3.1415927f;
constexpr int Bins = 64;

void expectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

float distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

TEST(SphereModel, PolesAndPointsOnMeridiansAndParallels)
{
    const SphereModel& model = sphereModel();
    struct Case {
        int vertex;
        D3DXVECTOR3 position;
    };
    const Case cases[] = {
        {0, {0.0f, 0.42f, 0.0f}},                  // top pole
        {1, {0.0f, -0.42f, 0.0f}},                 // bottom pole
        {2, {0.182231f, 0.378407f, 0.0f}},         // meridian 0, first parallel
        {19, {0.056313f, -0.378407f, 0.173312f}},  // meridian 2, last parallel
        {35, {-0.409470f, -0.093459f, 0.0f}},      // meridian 5 (opposite 0), parallel 3
        {61, {0.147428f, -0.378407f, -0.107113f}}, // meridian 9, last parallel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertex);
        expectNear(model.positions[c.vertex], c.position, 1e-5f);
    }
    // The slots beyond the model stay empty.
    EXPECT_EQ(model.positions[62], D3DXVECTOR3());
    EXPECT_EQ(model.positions[63], D3DXVECTOR3());
}

TEST(SphereModel, NormalsAreUnitVectorsFromTheCentre)
{
    const SphereModel& model = sphereModel();
    for (int k = 0; k < SphereModel::VertexCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(D3DXVec3Length(&model.normals[k]), 1.0f, 1e-6f);
        expectNear(model.normals[k] * SphereModel::Radius, model.positions[k], 1e-6f);
    }
}

TEST(SphereModel, LineListRunsDownEachMeridianThenAroundEachParallel)
{
    const auto& indices = sphereModel().indices;
    ASSERT_EQ(indices.size(), 260u);
    auto segment = [&](int s) { return std::vector<int>{indices[2 * s], indices[2 * s + 1]}; };

    // Meridian 0 from pole to pole, and the start of meridian 1.
    const std::vector<std::vector<int>> firstMeridian = {{0, 2}, {2, 3}, {3, 4}, {4, 5},
                                                         {5, 6}, {6, 7}, {7, 1}, {0, 8}};
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(segment(s), firstMeridian[s]) << "segment " << s;
    EXPECT_EQ(segment(69), (std::vector<int>{61, 1})); // the last meridian ends at the bottom pole
    // The parallels: the first one starts at meridian 0 and closes the ring.
    EXPECT_EQ(segment(70), (std::vector<int>{2, 8}));
    EXPECT_EQ(segment(78), (std::vector<int>{50, 56}));
    EXPECT_EQ(segment(79), (std::vector<int>{56, 2}));
    // The last parallel closes last.
    EXPECT_EQ(segment(128), (std::vector<int>{55, 61}));
    EXPECT_EQ(segment(129), (std::vector<int>{61, 7}));

    // Every vertex is joined, and no segment points past the model.
    const std::set<int> used(indices.begin(), indices.end());
    EXPECT_EQ(used.size(), 62u);
    EXPECT_EQ(*used.rbegin(), 61);
}

// The displacements of the two halves, with the spectrum values and the
// results the sphere is meant to show, to two figures (hence the tolerances).
TEST(SphereDeformation, DisplacementByBinLoudness)
{
    struct Case {
        float bin, displacement, tolerance;
    };
    const Case left[] = {
        {0.0f, 0.0f, 1e-7f},        {0.0005f, 0.0035f, 5e-5f}, {0.001f, 0.0069f, 5e-5f},
        {0.0011f, 0.00095f, 5e-6f}, {0.01f, 0.0086f, 5e-5f},   {0.1f, 0.083f, 5e-4f},
        {0.5f, 0.35f, 5e-3f},       {1.0f, 0.60f, 5e-3f},
    };
    for (const Case& c : left)
        EXPECT_NEAR(leftDisplacement(c.bin), c.displacement, c.tolerance) << "left bin " << c.bin;

    const Case right[] = {
        // Silence and anything quieter than 1e-4 count as 1e-4: the half
        // stands out, but by a bounded amount.
        {0.0f, 0.083f, 5e-4f},    {1e-9f, 0.083f, 5e-4f}, {0.0001f, 0.083f, 5e-4f}, {0.001f, 0.058f, 5e-4f},
        {0.0011f, 0.074f, 5e-4f}, {0.02f, 0.042f, 5e-4f}, {0.2f, 0.017f, 5e-4f},    {1.0f, 0.0f, 1e-7f},
    };
    for (const Case& c : right)
        EXPECT_NEAR(rightDisplacement(c.bin), c.displacement, c.tolerance) << "right bin " << c.bin;

    // The amplification stops above 0.001 on both sides.
    EXPECT_GT(leftDisplacement(0.001f), leftDisplacement(0.0011f));
    EXPECT_LT(rightDisplacement(0.001f), rightDisplacement(0.0011f));

    // A value that is not a number is silence.
    EXPECT_EQ(leftDisplacement(NAN), leftDisplacement(0.0f));
    EXPECT_EQ(rightDisplacement(NAN), rightDisplacement(0.0f));
}

TEST(SphereDeformation, EachHalfFollowsItsChannelsFirstBins)
{
    const SphereModel& model = sphereModel();
    // Left silent and right at full scale leave the sphere as it is...
    std::vector<float> left(Bins, 0.0f), right(Bins, 1.0f);
    // ...and so do the bins past the ones the vertices use.
    std::fill(left.begin() + 32, left.end(), 1.0f);
    std::fill(right.begin() + 30, right.end(), 0.0f);
    left[31] = 1.0f;   // the last left vertex
    right[0] = 0.0f;   // the first right vertex
    right[29] = 0.02f; // the last vertex

    SphereCopy copy{};
    deformSphere(left.data(), right.data(), true, copy);
    for (int k = 0; k < SphereModel::VertexCount; ++k) {
        SCOPED_TRACE(k);
        float moved = 0.0f;
        if (k == 31)
            moved = 0.60f;
        else if (k == 32)
            moved = 0.083f;
        else if (k == 61)
            moved = 0.042f;
        // To two figures, as in the table above.
        expectNear(copy[k], model.positions[k] + model.normals[k] * moved, 5e-3f);
        EXPECT_NEAR(distance(copy[k], model.positions[k]), moved, 5e-3f);
    }
}

TEST(SphereDeformation, NothingPlayingLeavesTheSphereAsItIs)
{
    const std::vector<float> loud(Bins, 0.5f), silent(Bins, 0.0f);
    SphereCopy copy{};
    copy.fill(D3DXVECTOR3(9.0f, 9.0f, 9.0f));
    deformSphere(loud.data(), silent.data(), false, copy);
    for (int k = 0; k < SphereModel::VertexCount; ++k)
        EXPECT_EQ(copy[k], sphereModel().positions[k]) << k;
}

TEST(SphereHistory, SizeFollowsTheMachine)
{
    struct Case {
        bool hardwareVertexProcessing;
        int processorMHz;
        int size;
    };
    const Case cases[] = {{false, 0, 3}, {false, 1000, 3}, {false, 1001, 6}, {false, 2400, 6}, {true, 0, 6}};
    SystemCaps& caps = SystemCaps::instance();
    for (const Case& c : cases) {
        caps.hardwareVertexProcessing = c.hardwareVertexProcessing;
        caps.processorMHz = c.processorMHz;
        const SphereVisualiser visualiser;
        EXPECT_EQ(visualiser.trail().size(), c.size)
            << "hardware " << c.hardwareVertexProcessing << ", " << c.processorMHz << " MHz";
    }
    caps = SystemCaps();
}

TEST(SphereHistory, BlendLevelsRiseToFullStrengthForTheNewest)
{
    const auto levels = [](int n) {
        std::vector<int> result;
        for (int i = 0; i < n; ++i)
            result.push_back(SphereHistory::blendLevel(i, n));
        return result;
    };
    EXPECT_EQ(levels(3), (std::vector<int>{85, 170, 255}));
    EXPECT_EQ(levels(6), (std::vector<int>{42, 85, 127, 170, 212, 255}));
    EXPECT_EQ(levels(1), (std::vector<int>{255}));
    EXPECT_EQ(levels(2), (std::vector<int>{127, 255}));
}

TEST(SphereHistory, StartsWithACollapsedCopyAndKeepsTheNewestOnes)
{
    SphereHistory history(3);
    history.start();
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.time(0), 0.0);
    for (const D3DXVECTOR3& v : history.copy(0))
        EXPECT_EQ(v, D3DXVECTOR3());

    // Copies are told apart by where their first vertex is.
    auto add = [&](double t) { history.push(t)[0] = D3DXVECTOR3(static_cast<float>(t), 0.0f, 0.0f); };
    add(0.5);
    add(1.0);
    ASSERT_EQ(history.count(), 3);
    EXPECT_EQ(history.time(0), 0.0); // still the collapsed one
    EXPECT_EQ(history.copy(0)[0], D3DXVECTOR3());

    // Once full, the oldest array is the one reused.
    const D3DXVECTOR3* collapsed = history.copy(0).data();
    EXPECT_EQ(history.push(1.5).data(), collapsed);
    for (double t : {2.0, 2.5})
        add(t);
    ASSERT_EQ(history.count(), 3);
    const double times[] = {1.5, 2.0, 2.5};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(history.time(i), times[i]) << i;
    EXPECT_EQ(history.copy(2)[0].x, 2.5f);

    // start() begins a new trail.
    history.start();
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.time(0), 0.0);
}

TEST(SphereHistory, OneTurnEveryEightSeconds)
{
    struct Case {
        double t;
        float angle;
    };
    const Case cases[] = {
        {0.0, 0.0f},
        {2.0, Pi / 2}, // a quarter turn about each axis
        {8.0, 0.0f},   // a whole turn
        {10.0, Pi / 2},
        {7.9999, 7999.0f * 2 * Pi / 8000.0f}, // whole milliseconds
        {3 * 86400.0 + 2.0, Pi / 2},          // after three days of running
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SphereHistory::rotationAngle(c.t), c.angle, 1e-6f) << "t = " << c.t;

    const D3DXMATRIX turned = SphereHistory::rotation(8.0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(turned(r, c), identity(r, c), 1e-6f);
}

TEST(VisualiserEffect, MotionBlurWhereThereArePixelAndVertexShaders)
{
    struct Case {
        std::uint32_t pixelShader, vertexShader;
        bool blur;
    };
    const Case cases[] = {
        {0, 0, false},                   // no shaders
        {0xFFFF0101, 0xFFFE0101, true},  // 1.1 both
        {0xFFFF0100, 0xFFFE0101, false}, // pixel shaders 1.0
        {0xFFFF0104, 0xFFFE0100, false}, // vertex shaders 1.0
        {0xFFFF0200, 0xFFFE0200, true},  // what this device reports
        {0xFFFF0200, 0, false},
    };
    SystemCaps& caps = SystemCaps::instance();
    for (const Case& c : cases) {
        caps.pixelShaderVersion = c.pixelShader;
        caps.vertexShaderVersion = c.vertexShader;
        const VisualiserEffect visualiser;
        const bool blur = dynamic_cast<BlurSphereVisualiser*>(visualiser.chosenRenderer()) != nullptr;
        const bool plain = dynamic_cast<SphereVisualiser*>(visualiser.chosenRenderer()) != nullptr;
        EXPECT_EQ(blur, c.blur) << std::hex << c.pixelShader << " " << c.vertexShader;
        EXPECT_NE(blur, plain);
    }
    caps = SystemCaps();
}
