// The device fixture of the render tests.

#include "support/device_fixture.h"

#include "base/device_pointer.h"
#include "platform/win/gl_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <string>
#include <vector>

// Compares alpha, red, green and blue separately, each within `maxDifference` inclusive:
// 0xFF102030 and 0xFF122030 match at 2 but not at 1. The bytes become int before subtracting,
// since an unsigned difference would wrap below zero.
bool colorMatch(D3DCOLOR a, D3DCOLOR b, int maxDifference)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(difference) > maxDifference)
            return false;
    }
    return true;
}

// Writes a binary PPM, which has no alpha: 0xFF102030 becomes the bytes 10 20 30, and two images
// that differ only in alpha look alike on disk. If the file cannot be opened nothing is written
// and nobody is told.
void savePpm(const std::string& path, const Image& image)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    for (std::uint32_t pixel : image.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                      static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

std::string testOutputDir()
{
    const std::string dir = std::string(LUMNIKA_BINARY_DIR) + "/test-output/gfx";
    std::filesystem::create_directories(dir);
    return dir;
}

// Counts pixels that are not bit for bit equal, alpha included, and saves both images under `name`
// only when there are some. `actual` must have at least as many pixels as `expected`, whose size
// drives the loop.
int differingPixels(const Image& expected, const Image& actual, const std::string& name)
{
    int differing = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        differing += expected.pixels[i] != actual.pixels[i] ? 1 : 0;
    if (differing != 0) {
        savePpm(testOutputDir() + "/" + name + "-expected.ppm", expected);
        savePpm(testOutputDir() + "/" + name + "-actual.ppm", actual);
    }
    return differing;
}

namespace {

template <class T> void letGo(T* object)
{
    if (object != nullptr)
        object->Release();
}

// Mesa loads its GL driver (dri/*_dri.so) with the first context and unloads
// it when the test closes its window. What the driver keeps in its own
// globals would then look lost to LeakSanitizer at exit, inside a module it
// can no longer name; kept loaded to the end of the process, it stays
// reachable, as in the player, which never unloads it.
void keepGlDriverLoaded()
{
    std::vector<std::string> drivers;
    // The callback only collects names, and dlopen runs after the walk over the loaded modules has
    // ended. Returning 0 keeps the walk going.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            if (std::strstr(info->dlpi_name, "/dri/") != nullptr)
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD finds only a module that is already loaded, and RTLD_NODELETE then marks it to
    // stay, so nothing new is loaded here.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

// Takes a snapshot for expectSameDevice. Of textures and vertex streams only slot 0 is recorded.
DeviceObservation observeDevice(IDirect3DDevice9* device)
{
    DeviceObservation o;
    for (DWORD state = 0; state < D3DRS_COUNT; ++state) {
        // Starts at 0 so that a query that writes nothing still adds a defined value, and the two
        // snapshots stay aligned index by index.
        DWORD value = 0;
        device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value);
        o.render.push_back(value);
    }
    for (DWORD stage = 0; stage < 8; ++stage)
        for (DWORD type = 0; type < D3DTSS_COUNT; ++type) {
            DWORD value = 0;
            device->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &value);
            o.stages.push_back(value);
        }
    for (DWORD sampler = 0; sampler < 16; ++sampler)
        for (DWORD type = 0; type < D3DSAMP_COUNT; ++type) {
            DWORD value = 0;
            device->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), &value);
            o.samplers.push_back(value);
        }
    device->GetTransform(D3DTS_WORLD, &o.world);
    device->GetTransform(D3DTS_VIEW, &o.view);
    device->GetTransform(D3DTS_PROJECTION, &o.projection);
    device->GetViewport(&o.viewport);
    device->GetFVF(&o.fvf);
    device->GetTexture(0, &o.texture);
    device->GetStreamSource(0, &o.stream, &o.streamOffset, &o.streamStride);
    device->GetIndices(&o.indices);
    // The getters add a reference to what they return, which is given back here. The pointers left
    // in the snapshot serve only to compare identity and must not be dereferenced.
    letGo(o.texture);
    letGo(o.stream);
    letGo(o.indices);
    return o;
}

// Uses EXPECT throughout, so one run reports every part that changed. Matrices and viewport are
// compared by their bytes, which makes 0.0 and -0.0 count as different.
void expectSameDevice(const DeviceObservation& before, const DeviceObservation& after)
{
    EXPECT_EQ(before.render, after.render);
    EXPECT_EQ(before.stages, after.stages);
    EXPECT_EQ(before.samplers, after.samplers);
    EXPECT_EQ(0, std::memcmp(&before.world, &after.world, sizeof before.world));
    EXPECT_EQ(0, std::memcmp(&before.view, &after.view, sizeof before.view));
    EXPECT_EQ(0, std::memcmp(&before.projection, &after.projection, sizeof before.projection));
    EXPECT_EQ(0, std::memcmp(&before.viewport, &after.viewport, sizeof before.viewport));
    EXPECT_EQ(before.fvf, after.fvf);
    EXPECT_EQ(before.texture, after.texture);
    EXPECT_EQ(before.stream, after.stream);
    EXPECT_EQ(before.streamOffset, after.streamOffset);
    EXPECT_EQ(before.streamStride, after.streamStride);
    EXPECT_EQ(before.indices, after.indices);
}

// A failed ASSERT inside openDevice returns only from openDevice, but googletest then skips the
// test body and still calls TearDown, so closeDevice has to cope with a half-opened fixture.
void DeviceTest::SetUp()
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    openDevice(1);
}

void DeviceTest::TearDown()
{
    // The window must be gone before SDL's video subsystem shuts down.
    closeDevice();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Replaces window and device, so whatever a test made on the old device has to be released before
// this call.
void DeviceTest::useScale(int scale)
{
    closeDevice();
    openDevice(scale);
}

// Opens a window `scale` times kSize on each side while the back buffer stays kSize: at scale 2
// the window is twice as wide and high as what the device reports. readSurface relies on the
// stored scale_ for the real pixel count.
void DeviceTest::openDevice(int scale)
{
    scale_ = scale;
    requestWindowFramebuffer(); // as the window layer makes the player's window
    window_ = SDL_CreateWindow("gfx test", 0, 0, kSize * scale, kSize * scale,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window_) << SDL_GetError();
    handle_.sdl = window_;
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d_);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // At scale 1 the size stays 0, which tells CreateDevice to take it from the window; the
    // asserts below read back the size it filled in.
    if (scale > 1) {
        parameters.BackBufferWidth = kSize;
        parameters.BackBufferHeight = kSize;
    }
    ASSERT_EQ(D3D_OK, d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &handle_,
                                         D3DCREATE_MULTITHREADED | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                         &parameters, &device_));
    // Has to follow CreateDevice, because the lookup finds only a driver that is already loaded.
    keepGlDriverLoaded();
    ASSERT_EQ(static_cast<UINT>(kSize), parameters.BackBufferWidth);
    ASSERT_EQ(static_cast<UINT>(kSize), parameters.BackBufferHeight);
    // Published last, so code using the global never sees a device that failed the checks above.
    gDevice = device_;
}

// Undoes openDevice in reverse order. Each member is tested and then cleared, so it works after a
// partial open and when called twice.
void DeviceTest::closeDevice()
{
    gDevice = nullptr;
    if (device_ != nullptr) {
        // Release returns the references still held, so anything but 0 means that a test or the
        // drawing code kept one.
        EXPECT_EQ(0u, device_->Release());
        device_ = nullptr;
    }
    if (d3d_ != nullptr) {
        d3d_->Release();
        d3d_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

// Runs `draw` inside a scene with culling, lighting and depth test off. The states are set before
// `draw`, which may override them, and are not restored afterwards. If BeginScene fails, `draw`
// does not run.
void DeviceTest::frame(const std::function<void()>& draw)
{
    ASSERT_EQ(D3D_OK, device_->BeginScene());
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    draw();
    ASSERT_EQ(D3D_OK, device_->EndScene());
}

// Reads whatever target is bound at the moment, which may be a texture; readBackBuffer reads the
// back buffer regardless of the binding.
Image DeviceTest::readTarget()
{
    IDirect3DSurface9* target = nullptr;
    if (device_->GetRenderTarget(0, &target) != D3D_OK)
        return Image{};
    Image image = readSurface(target);
    target->Release();
    return image;
}

Image DeviceTest::readBackBuffer()
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) != D3D_OK)
        return Image{};
    Image image = readSurface(backBuffer);
    backBuffer->Release();
    return image;
}

// Copies the surface into system memory and from there into an Image. The result is in real
// pixels, scale_ times the reported size on each side; reduced() with the same factor brings it
// back. If a step fails the Image stays as constructed.
Image DeviceTest::readSurface(IDirect3DSurface9* target)
{
    Image image;
    IDirect3DSurface9* copy = nullptr;
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    desc.Width *= static_cast<UINT>(scale_);
    desc.Height *= static_cast<UINT>(scale_);
    if (device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                             &copy, nullptr) == D3D_OK &&
        device_->GetRenderTargetData(target, copy) == D3D_OK) {
        D3DLOCKED_RECT locked{};
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        image.width = static_cast<int>(desc.Width);
        image.height = static_cast<int>(desc.Height);
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        // Goes row by row because Pitch, the distance between rows in the locked memory, may
        // exceed Width * 4.
        for (int y = 0; y < image.height; ++y)
            std::memcpy(&image.pixels[static_cast<std::size_t>(y) * image.width],
                        static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
        copy->UnlockRect();
    }
    // Stands outside the block because the copy may exist even though reading the target failed.
    if (copy != nullptr)
        copy->Release();
    return image;
}

// The caller owns the returned buffer and must release it before the device closes.
IDirect3DVertexBuffer9* DeviceTest::makeVertexBuffer(const void* data, UINT bytes, DWORD fvf)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(D3D_OK, device_->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_DEFAULT, &buffer, nullptr));
    void* locked = nullptr;
    EXPECT_EQ(D3D_OK, buffer->Lock(0, 0, &locked, 0));
    std::memcpy(locked, data, bytes);
    EXPECT_EQ(D3D_OK, buffer->Unlock());
    return buffer;
}

// Draws a rectangle in screen coordinates with texture coordinates from 0 to 1 across it. Call it
// from the function passed to frame(), as drawing belongs inside a scene.
void DeviceTest::drawQuad(float left, float top, float right, float bottom, D3DCOLOR diffuse)
{
    // Strip order: the first triangle is top left, top right, bottom left, and the second reuses
    // the last two corners and adds bottom right.
    const ScreenVertex quad[4] = {
        {left, top, 0.0f, 1.0f, diffuse, 0.0f, 0.0f},
        {right, top, 0.0f, 1.0f, diffuse, 1.0f, 0.0f},
        {left, bottom, 0.0f, 1.0f, diffuse, 0.0f, 1.0f},
        {right, bottom, 0.0f, 1.0f, diffuse, 1.0f, 1.0f},
    };
    IDirect3DVertexBuffer9* buffer = makeVertexBuffer(quad, sizeof quad, ScreenVertexFVF);
    device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    device_->SetFVF(ScreenVertexFVF);
    EXPECT_EQ(D3D_OK, device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    // Unbound first, so the device does not hold on to the buffer released next.
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// Shrinks by averaging blocks of factor by factor pixels, each channel on its own. Columns and
// rows that do not fill a block are dropped: width 5 at factor 2 gives 2.
Image reduced(const Image& image, int factor)
{
    Image result;
    result.width = image.width / factor;
    result.height = image.height / factor;
    result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
    const int count = factor * factor;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) {
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += static_cast<int>((image.at(x * factor + dx, y * factor + dy) >> shift) & 0xFF);
                // Adding count / 2 rounds to nearest: the values 0, 0, 255, 255 sum to 510, and
                // (510 + 2) / 4 = 128, where plain division gives 127.
                pixel |= static_cast<std::uint32_t>((sum + count / 2) / count) << shift;
            }
            result.pixels[static_cast<std::size_t>(y) * result.width + x] = pixel;
        }
    return result;
}
