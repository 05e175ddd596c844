// The device state snapshot: capturing, changing every kind of state, and
// restoring leaves every Get* as it was and draws the same pixels.

#include "support/device_fixture.h"

#include "platform/gfx/device/device_state.h"

#include <cstring>

using gfx::captureDeviceState;
using gfx::DeviceState;
using gfx::restoreDeviceState;

namespace {

// Vertex layout for the scene's quad. The order and sizes must match kTexturedVertexFvf: three
// position floats, a 32-bit colour, then one pair of texture coordinates, 24 bytes in all.
struct TexturedVertex {
    float x, y, z;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kTexturedVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

using GfxDeviceState = DeviceTest;

TEST_F(GfxDeviceState, RestoreAfterChangingEverythingGivesTheSameStatesAndPixels)
{
    // A half-transparent 2 x 2 texture, modulated by yellow, blended over
    // grey; a scaled quad in a viewport, drawn indexed from a stream offset.
    IDirect3DTexture9* texture = makeTexture(2, 2, [](UINT x, UINT y) {
        static const D3DCOLOR texels[4] = {0x80FF0000, 0x8000FF00, 0x800000FF, 0x80FFFFFF};
        return texels[y * 2 + x];
    });
    // Vertex 0 lies far outside the quad. With the 24-byte stream offset, index 0 reads (-1, 1);
    // were the offset lost in the restore, index 0 would read (9, 9, 9) and the second picture
    // would differ.
    const TexturedVertex vertices[5] = {{9, 9, 9, 0, 0, 0}, // skipped by the stream offset
                                        {-1, 1, 0, 0xFFFFFF00, 0, 0},
                                        {1, 1, 0, 0xFFFFFF00, 1, 0},
                                        {-1, -1, 0, 0xFFFFFF00, 0, 1},
                                        {1, -1, 0, 0xFFFFFF00, 1, 1}};
    IDirect3DVertexBuffer9* stream = makeVertexBuffer(vertices, sizeof vertices, kTexturedVertexFvf);
    IDirect3DIndexBuffer9* indices = nullptr;
    const WORD triangles[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(D3D_OK, device_->CreateIndexBuffer(sizeof triangles, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                                 &indices, nullptr));
    void* locked = nullptr;
    ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &locked, 0));
    std::memcpy(locked, triangles, sizeof triangles);
    indices->Unlock();

    device_->SetTexture(0, texture);
    device_->SetStreamSource(0, stream, sizeof(TexturedVertex), sizeof(TexturedVertex));
    device_->SetIndices(indices);
    device_->SetFVF(kTexturedVertexFvf);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Stage 3 and sampler 9 take no part in this draw. They are set so that the comparison of
    // states also covers slots that the pixels cannot show.
    device_->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_ADD);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device_->SetSamplerState(9, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    D3DXMATRIX half;
    D3DXMatrixScaling(&half, 0.5f, 0.5f, 1.0f);
    device_->SetTransform(D3DTS_WORLD, &half);
    // The viewport spans 64 to 319 on both axes. The half-size quad is centred in it and covers
    // 128 to 255, so (150, 150) falls in the top left texel, the red one.
    const D3DVIEWPORT9 viewport{64, 64, 256, 256, 0.0f, 1.0f};
    device_->SetViewport(&viewport);

    // Sets no state of its own, so the second picture depends entirely on what the restore put
    // back.
    auto drawScene = [&] {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
        EXPECT_EQ(D3D_OK, device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2));
        return readTarget();
    };
    // Checked against a worked colour first, since two equally empty pictures would also compare
    // equal. Red is 0xFF * 0.5 + 0x40 * 0.5, about 0xA0; green and blue keep only half the grey,
    // 0x20.
    const Image first = drawScene();
    // Red times yellow at half alpha over grey.
    ASSERT_TRUE(colorMatch(first.at(150, 150), 0xBFA02020, 2)) << std::hex << first.at(150, 150);
    // Observed before the capture, so a capture that itself disturbed the device would show up as
    // a difference too.
    const DeviceObservation before = observeDevice(device_);

    const DeviceState saved = captureDeviceState(device_);
    // The caller lets go of its own references: the snapshot keeps them.
    texture->Release();
    stream->Release();
    indices->Release();

    IDirect3DTexture9* other = makeTexture(1, 1, [](UINT, UINT) { return 0xFF00FFFFu; });
    device_->SetTexture(0, other);
    device_->SetIndices(nullptr);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Both triangles wind clockwise, so with this cull mode left in place the second scene would
    // lose its quad.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0x3);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(9, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // An identity world matrix would stretch the quad over the whole viewport, 64 to 319 instead
    // of 128 to 255.
    for (D3DTRANSFORMSTATETYPE transform : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
        device_->SetTransform(transform, &identity);
    const D3DVIEWPORT9 full{0, 0, kSize, kSize, 0.0f, 1.0f};
    device_->SetViewport(&full);
    // Culling is off for the one helper quad only, then set again, so that the restore starts from
    // a changed cull mode.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    drawQuad(0, 0, 400, 400, 0xFFFFFFFF); // puts the changed states into GL; sets stream and FVF
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);

    restoreDeviceState(device_, saved);
    expectSameDevice(before, observeDevice(device_));
    const Image second = drawScene();
    // The clear covers the viewport only: compare inside it.
    int differing = 0;
    // 64 + 256 = 320 is the viewport's end. Pixels must match exactly, without the tolerance used
    // for the worked colour.
    for (int y = 64; y < 320; ++y)
        for (int x = 64; x < 320; ++x)
            differing += first.at(x, y) != second.at(x, y) ? 1 : 0;
    EXPECT_EQ(0, differing);
    if (differing != 0) {
        savePpm(testOutputDir() + "/DeviceStateRestore-expected.ppm", first);
        savePpm(testOutputDir() + "/DeviceStateRestore-actual.ppm", second);
    }

    // The restore bound the scene's resources again. `other` was never part of the snapshot, so
    // its count must reach zero here: the restore has to have dropped the device's hold on it.
    device_->SetTexture(0, nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    EXPECT_EQ(0u, other->Release());
}

} // namespace
