// What the blur sphere costs a frame: the real renderer over the cover, as
// the player draws them, next to frames of the cover alone. Runs of ten
// frames of each kind take turns, so the machine's drift touches both alike;
// each figure is the process's CPU per frame, and the sphere's cost is the
// difference. The spectrum is made up, the same in every run, and changes
// from frame to frame, so the sphere swells and turns as it does with music.
//
//   bench-blur [frames of each kind]      (default 300)
//   bench-blur --save <folder> [frames]   writes the window's square under
//                                         the sphere and the accumulation
//                                         of each frame of one sequence
//   bench-blur --compare <folder> [frames] draws the same sequence and counts
//                                         the pixels that differ from it
//
// Run it where a display is, from anywhere: the pack is read from the
// build's player folder, or from the file LUMNIKA_BENCH_PACK names (to
// measure another build's bench-blur with its own effect file).

#include "archive/pack_archive.h"
#include "archive/resource_manager.h"
#include "base/device_pointer.h"
#include "effects/blur_sphere_visualiser.h"
#include "effects/quad_image.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"

#include "hidden_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Square = static_cast<int>(BlurSphereVisualiser::TargetSize);
constexpr int SquareLeft = static_cast<int>(BlurSphereVisualiser::ScreenLeft);
constexpr int SquareTop = static_cast<int>(BlurSphereVisualiser::ScreenTop);

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A frame of music that swells and ebbs, the same for every run.
FrameInput madeUpFrame(int frame, double t)
{
    FrameInput input{.time = t, .playing = true};
    const float loudness = 0.5f + 0.5f * std::sin(0.05f * static_cast<float>(frame));
    for (int k = 0; k < FrameInput::SpectrumSize; ++k) {
        const float wave =
            std::fabs(std::sin(0.3f * static_cast<float>(k) + 0.21f * static_cast<float>(frame)));
        input.left[k] = loudness * 0.25f * wave;
        input.right[k] = loudness * 0.15f * wave;
    }
    return input;
}

using Pixels = std::vector<std::uint32_t>;

Pixels readSurface(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC description{};
    surface->GetDesc(&description);
    gfx::Ref<IDirect3DSurface9> copy;
    gDevice->CreateOffscreenPlainSurface(description.Width, description.Height, D3DFMT_A8R8G8B8,
                                         D3DPOOL_SYSTEMMEM, copy.put(), nullptr);
    gDevice->GetRenderTargetData(surface, copy.get());
    D3DLOCKED_RECT locked{};
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    const auto* first = static_cast<const std::uint32_t*>(locked.pBits);
    Pixels pixels(first, first + static_cast<std::size_t>(description.Width) * description.Height);
    copy->UnlockRect();
    return pixels;
}

// The window's square under the sphere, then the accumulation.
Pixels framePixels(BlurSphereVisualiser& sphere)
{
    gfx::Ref<IDirect3DSurface9> backBuffer, accumulation;
    gDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.put());
    const Pixels window = readSurface(backBuffer.get());
    sphere.accumulation()->GetSurfaceLevel(0, accumulation.put());
    Pixels pixels = readSurface(accumulation.get());
    for (int y = 0; y < Square; ++y)
        for (int x = 0; x < Square; ++x)
            pixels.push_back(window[static_cast<std::size_t>(y + SquareTop) * 512 + x + SquareLeft]);
    return pixels;
}

int channelDifference(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(
            most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

class Bench {
public:
    Bench()
    {
        std::unique_ptr<Stream> picture(ResourceManager::instance()->open(u"data/cover512.jpg"));
        cover.loadFromStream(picture.get(), 0, 0, 512, 512);
        gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        gDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        gDevice->CreateStateBlock(D3DSBT_ALL, startState.put());
        ready = sphere.create() == S_OK;
    }

    ~Bench()
    {
        sphere.destroy();
        cover.release();
    }

    void frame(bool withSphere)
    {
        const FrameInput input = madeUpFrame(frames, 10.0 + 0.018 * frames);
        ++frames;
        if (withSphere)
            sphere.update(input);
        gDevice->BeginScene();
        startState->Apply();
        cover.render();
        if (withSphere) {
            startState->Apply();
            sphere.render();
        }
        gDevice->EndScene();
        gDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }

    Pixels pixels() { return framePixels(sphere); }

    bool ready = false;

private:
    BlurSphereVisualiser sphere;
    QuadImage cover;
    gfx::Ref<IDirect3DStateBlock9> startState;
    int frames = 0;
};

void measure(Bench& bench, int frames)
{
    double seconds[2] = {};
    for (int warm = 0; warm < 20; ++warm)
        bench.frame(warm % 2 == 1);
    for (int round = 0; round < frames / 10; ++round)
        for (int kind = 0; kind < 2; ++kind) {
            const double start = processSeconds();
            for (int i = 0; i < 10; ++i)
                bench.frame(kind == 1);
            seconds[kind] += processSeconds() - start;
        }
    const int measured = frames / 10 * 10;
    const double cover = seconds[0] * 1000.0 / measured, sphere = seconds[1] * 1000.0 / measured;
    std::printf("CPU per frame, %d frames of each: the cover alone %.3f ms; the cover and the blur sphere "
                "%.3f ms (+%.3f ms, %.2f x)\n",
                measured, cover, sphere, sphere - cover, sphere / cover);
}

std::string framePath(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/blur-%03d.raw", frame);
    return folder + name;
}

// Saves or compares a sequence of frames; false when a frame cannot be
// written or read.
bool sequence(Bench& bench, const std::string& folder, bool save, int frames)
{
    if (save)
        std::filesystem::create_directories(folder);
    long differing = 0, windowDiffering = 0;
    int most = 0, framesDiffering = 0;
    for (int frame = 0; frame < frames; ++frame) {
        bench.frame(true);
        const Pixels pixels = bench.pixels();
        const std::string path = framePath(folder, frame);
        if (save) {
            std::ofstream file(path, std::ios::binary);
            if (!file.write(reinterpret_cast<const char*>(pixels.data()),
                            static_cast<std::streamsize>(pixels.size() * sizeof pixels[0]))) {
                std::fprintf(stderr, "bench-blur: %s cannot be written\n", path.c_str());
                return false;
            }
            continue;
        }
        Pixels saved(pixels.size());
        std::ifstream file(path, std::ios::binary);
        if (!file.read(reinterpret_cast<char*>(saved.data()),
                       static_cast<std::streamsize>(saved.size() * sizeof saved[0]))) {
            std::fprintf(stderr, "bench-blur: %s cannot be read\n", path.c_str());
            return false;
        }
        bool differs = false;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const int difference = channelDifference(pixels[i], saved[i]);
            if (difference == 0)
                continue;
            differs = true;
            most = std::max(most, difference);
            ++(i < static_cast<std::size_t>(Square * Square) ? differing : windowDiffering);
        }
        framesDiffering += differs ? 1 : 0;
    }
    if (!save)
        std::printf("%d frames compared: %d differ; %ld accumulation pixels and %ld window pixels differ, "
                    "by at most %d levels\n",
                    frames, framesDiffering, differing, windowDiffering, most);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    bool save = false;
    int argument = 1;
    if (argc > 2 && (std::strcmp(argv[1], "--save") == 0 || std::strcmp(argv[1], "--compare") == 0)) {
        save = std::strcmp(argv[1], "--save") == 0;
        folder = argv[2];
        argument = 3;
    }
    const int frames = argc > argument ? std::max(10, std::atoi(argv[argument])) : 300;
    HiddenDevice screen("bench-blur", &gDevice);
    if (!screen.ready())
        return 1;
    // Another build's pack, for its effect file, with LUMNIKA_BENCH_PACK.
    const char* otherPack = std::getenv("LUMNIKA_BENCH_PACK");
    const std::string packPath = otherPack != nullptr ? otherPack : LUMNIKA_PACK_PATH;
    const std::u16string packName(packPath.begin(), packPath.end());
    auto* pack = new PackArchive;
    pack->mountFile(packName.c_str());
    ResourceManager::instance()->mount(pack);
    int status = 0;
    {
        Bench bench;
        if (!bench.ready) {
            std::fprintf(stderr, "bench-blur: the blur sphere was not made (is the pack built?)\n");
            status = 1;
        } else if (folder.empty()) {
            measure(bench, frames);
        } else if (!sequence(bench, folder, save, frames)) {
            status = 1;
        }
    }
    return status;
}
