// The show drawn at scale 2 is the show at scale 1 drawn sharper: the cover,
// the strip, the captions and both spheres (lines, points, the blur's
// targets and clipped passes) at 1024 x 1024, reduced to 512 x 512, match
// the 512 x 512 frame within a small tolerance.

#include "archive/resource_manager.h"
#include "base/system_caps.h"
#include "effect_pictures.h"
#include "effects/blur_sphere_visualiser.h"
#include "effects/captions_effect.h"
#include "effects/quad_image.h"
#include "effects/spectrum_strip_effect.h"
#include "effects/sphere_visualiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

class ScaleTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        TestPictures::use();
        SystemCaps::instance() = SystemCaps();
        input.caption = TrackCaption{u"Słońce nad Łodzią", u"Kestrava"};
    }

    void TearDown() override
    {
        SystemCaps::instance() = SystemCaps();
        DeviceTest::TearDown();
    }

    // A spectrum that changes from frame to frame, the same at every scale.
    void setSpectrum(int frame)
    {
        for (int k = 0; k < FrameInput::SpectrumSize; ++k) {
            input.left[k] = 0.02f + 0.3f * std::fabs(std::sin(0.3f * static_cast<float>(k + frame)));
            input.right[k] = 0.02f + 0.2f * std::fabs(std::cos(0.2f * static_cast<float>(k * frame)));
        }
    }

    // Twelve frames of the show over the cover, read back at the device's pixels.
    Image show()
    {
        QuadImage cover;
        Stream* picture = ResourceManager::instance()->open(u"data/cover512.jpg");
        cover.loadFromStream(picture, 0, 0, 512, 512);
        delete picture;
        SpectrumStripEffect strip;
        CaptionsEffect captions;
        SphereVisualiser plain;
        BlurSphereVisualiser blur;
        Effect* effects[] = {&strip, &captions, &plain, &blur};
        for (Effect* effect : effects)
            EXPECT_EQ(effect->create(), S_OK);
        for (int n = 0; n < 12; ++n) {
            setSpectrum(n);
            input.time = 0.1 * n;
            for (Effect* effect : effects)
                effect->update(input);
            frame([&] {
                cover.render();
                for (Effect* effect : effects)
                    effect->render();
            });
        }
        const Image drawn = readBackBuffer();
        for (Effect* effect : effects)
            effect->destroy();
        cover.release();
        return drawn;
    }

    // Nothing plays: the spheres keep their shape.
    FrameInput input;
};

int channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

} // namespace

TEST_F(ScaleTest, ShowAtTwiceTheScaleReducesToTheShowAtScaleOne)
{
    const Image one = show();
    useScale(2);
    const Image two = show();
    ASSERT_EQ(one.width, 512);
    ASSERT_EQ(two.width, 1024);
    const Image halved = reduced(two, 2);

    double total = 0;
    long far = 0;
    for (std::size_t i = 0; i < one.pixels.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            const int difference = std::abs(channel(one.pixels[i], shift) - channel(halved.pixels[i], shift));
            total += difference;
            worst = std::max(worst, difference);
        }
        far += worst > 48 ? 1 : 0;
    }
    const double mean = total / (3.0 * static_cast<double>(one.pixels.size()));
    const double farShare = static_cast<double>(far) / static_cast<double>(one.pixels.size());
    EXPECT_LT(mean, 2.0);
    EXPECT_LT(farShare, 0.01);
    std::printf(
        "scale 2 reduced against scale 1: mean difference %.2f, %.3f %% of pixels off by more than 48\n",
        mean, 100.0 * farShare);
    if (HasFailure()) {
        savePpm(testOutputDir() + "/scale-show-1.ppm", one);
        savePpm(testOutputDir() + "/scale-show-2.ppm", two);
        savePpm(testOutputDir() + "/scale-show-2-reduced.ppm", halved);
    }
}
