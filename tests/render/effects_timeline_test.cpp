// The timeline on the real device: every effect's render starts from the
// start state, whatever the effect before it set.

#include "base/device_pointer.h"
#include "effects/effect.h"
#include "effects/timeline.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"
#include "support/device_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What an effect finds on the device when it is called; then it changes
// all of it, as an effect that sets what it needs does.
class StateTakingEffect : public Effect {
public:
    // The device state as one render call found it, before that call changed anything.
    struct Found {
        DWORD blend, source, colourOp, alphaArg1, pointSprite;
        bool textureBound;
    };

    // Only render touches the device, so create, destroy and update have nothing to do.
    int create() override { return 0; }
    int destroy() override { return 0; }
    int update(const FrameInput&) override { return 0; }
    int render() override
    {
        take();
        return 0;
    }

    // One entry per render call in call order, so back() is the latest.
    std::vector<Found> found;
    IDirect3DTexture9* picture = nullptr; // bound by every call

private:
    // Reading has to come before writing: the other way round, each call would record its own
    // settings instead of what it was handed.
    void take()
    {
        Found f{};
        gDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &f.blend);
        gDevice->GetRenderState(D3DRS_SRCBLEND, &f.source);
        gDevice->GetTextureStageState(0, D3DTSS_COLOROP, &f.colourOp);
        gDevice->GetTextureStageState(0, D3DTSS_ALPHAARG1, &f.alphaArg1);
        gDevice->GetRenderState(D3DRS_POINTSPRITEENABLE, &f.pointSprite);
        IDirect3DBaseTexture9* texture = nullptr;
        // GetTexture adds a reference to the texture it returns, which must be given back or the
        // picture would outlive the test's own reference.
        gDevice->GetTexture(0, &texture);
        f.textureBound = texture != nullptr;
        if (texture)
            texture->Release();
        found.push_back(f);

        // Each value set from here on differs from the one the test expects at the start of a
        // render, so any state that leaks into the next call shows up.
        gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
        gDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
        gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        gDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        gDevice->SetTexture(0, picture);
    }
};

using TimelineStateTest = DeviceTest;

TEST_F(TimelineStateTest, EveryEffectStartsFromTheStartStateWhateverTheOneBeforeSet)
{
    gfx::Ref<IDirect3DTexture9> picture =
        gfx::Ref<IDirect3DTexture9>::adopt(makeTexture(2, 2, [](UINT, UINT) { return 0xFF00FF00u; }));
    gfx::Ref<IDirect3DStateBlock9> startState;
    // The block captures the device's state at this moment, so it has to be created before an
    // effect renders.
    ASSERT_EQ(device_->CreateStateBlock(D3DSBT_ALL, startState.put()), D3D_OK);

    Timeline timeline;
    timeline.setStartState(startState.get());
    StateTakingEffect first, second;
    first.picture = second.picture = picture.get();
    timeline.schedule(&first, 1.0f, TimeWindow::Never);
    timeline.schedule(&second, 1.0f, TimeWindow::Never);
    // The second frame matters for the first effect: without a reset it would find what the second
    // effect left at the end of the frame before.
    for (double t : {1.5, 2.0}) {
        timeline.update({.time = t});
        frame([&] { timeline.render(); });
    }

    // Two frames give two entries; this also keeps the loop below from passing on an empty list.
    ASSERT_EQ(second.found.size(), 2u);
    for (const std::vector<StateTakingEffect::Found>* found : {&first.found, &second.found}) {
        for (const StateTakingEffect::Found& f : *found) {
            EXPECT_EQ(f.blend, static_cast<DWORD>(FALSE));
            EXPECT_EQ(f.source, static_cast<DWORD>(D3DBLEND_ONE));
            EXPECT_EQ(f.colourOp, static_cast<DWORD>(D3DTOP_MODULATE));
            EXPECT_EQ(f.alphaArg1, static_cast<DWORD>(D3DTA_TEXTURE));
            EXPECT_EQ(f.pointSprite, static_cast<DWORD>(FALSE));
            EXPECT_FALSE(f.textureBound);
        }
    }
    // Without a start state the effects find what the one before left.
    timeline.setStartState(nullptr);
    // Within this third frame the first effect renders before the second, which therefore finds
    // D3DTOP_ADD and the bound picture. This shows that the checks above depend on the start
    // state.
    frame([&] { timeline.render(); });
    EXPECT_EQ(second.found.back().colourOp, static_cast<DWORD>(D3DTOP_ADD));
    EXPECT_TRUE(second.found.back().textureBound);
}

} // namespace
