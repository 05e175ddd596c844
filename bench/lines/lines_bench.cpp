// What the blur sphere's lines cost a frame: six copies of the sphere's 130
// segments drawn into a 256 x 256 target, as the renderer draws them (six
// line lists), as one line list, and as one list of thin triangles (each
// segment a quad one pixel wide), each frame then laid over the back buffer
// and presented. Frames of the four kinds take turns, so the machine's drift
// touches them alike; each figure is the process's CPU per frame, and the
// lines' cost is the difference to frames without lines. It also counts the
// pixels where the triangles' picture differs from the lines'.
//
//   bench-lines [frames of each kind]     (default 300; run it where a display is)

#include "effects/sphere_model.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"

#include "hidden_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kTarget = 256;
constexpr int kCopies = 6;

// Field order and packing must match kVertexFvf, since the draw calls pass sizeof(Vertex) as the
// stride.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};
constexpr DWORD kVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct TexturedVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

// CPU time of all the process's threads together, so time spent asleep waiting in Present does not
// count.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The six copies' segments in target pixels, as the blur renderer projects
// them: copies 18 ms apart in the sphere's turn, the newest strongest.
std::vector<Vertex> sphereSegments()
{
    const SphereModel& model = sphereModel();
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -2.2f), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // Aspect 1 fits the square target.
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
    std::vector<Vertex> segments;
    for (int copy = 0; copy < kCopies; ++copy) {
        const float angle = 0.3f + 0.014f * static_cast<float>(copy);
        D3DXMATRIX world, clip;
        D3DXMatrixRotationYawPitchRoll(&world, angle, angle, angle);
        D3DXMatrixMultiply(&clip, &world, &view);
        D3DXMatrixMultiply(&clip, &clip, &projection);
        // Used as alpha: the copies get 42, 85, 127, 170, 212 and 255, so the last one is drawn
        // strongest.
        const auto level = static_cast<DWORD>((copy + 1) * 255 / kCopies);
        // The indices are expanded into plain vertices, two in a row for each segment;
        // thinTriangles and the line lists rely on that pairing.
        for (WORD index : model.indices) {
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &model.positions[index], &clip);
            // Maps -1..1 to 0..256 with y turned over, as target rows run downwards: (0, 0) lands
            // on (128, 128). With rhw 1 the vertex is already in pixels and the device transforms
            // it no further.
            segments.push_back(Vertex{(p.x + 1.0f) * 0.5f * kTarget, (1.0f - p.y) * 0.5f * kTarget, 0.5f,
                                      1.0f, level << 24 | 0x00AA9B70});
        }
    }
    return segments;
}

// Each segment as a quad one pixel wide around it, two triangles.
std::vector<Vertex> thinTriangles(const std::vector<Vertex>& segments)
{
    std::vector<Vertex> triangles;
    for (std::size_t i = 0; i + 1 < segments.size(); i += 2) {
        const Vertex& a = segments[i];
        const Vertex& b = segments[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        // The floor keeps a segment of no length from dividing by zero; its quad then collapses to
        // a point and covers nothing.
        const float length = std::max(1e-6f, std::sqrt(dx * dx + dy * dy));
        // Half a pixel at right angles to the segment. From (10, 10) to (20, 10) this gives (0,
        // 0.5), so the quad spans y 9.5 to 10.5.
        const float nx = -dy / length * 0.5f, ny = dx / length * 0.5f;
        const Vertex a0{a.x + nx, a.y + ny, a.z, a.rhw, a.diffuse},
            a1{a.x - nx, a.y - ny, a.z, a.rhw, a.diffuse};
        const Vertex b0{b.x + nx, b.y + ny, b.z, b.rhw, b.diffuse},
            b1{b.x - nx, b.y - ny, b.z, b.rhw, b.diffuse};
        // The two triangles share the edge a1-b0 and do not overlap; under additive blending an
        // overlap would show as a brighter strip.
        triangles.insert(triangles.end(), {a0, a1, b0, b0, a1, b1});
    }
    return triangles;
}

enum class Kind { None, SixLineLists, OneLineList, Triangles };

// Draws and presents the frames being measured. It owns its texture and two surfaces but only
// borrows the device, so it must be destroyed before the HiddenDevice that releases it.
class Bench {
public:
    explicit Bench(IDirect3DDevice9* device) : device_(device)
    {
        device_->CreateTexture(kTarget, kTarget, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                               &target_, nullptr);
        // GetSurfaceLevel and GetBackBuffer each add a reference, which the destructor gives back.
        target_->GetSurfaceLevel(0, &targetSurface_);
        device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer_);
        segments_ = sphereSegments();
        triangles_ = thinTriangles(segments_);
    }

    ~Bench()
    {
        backBuffer_->Release();
        targetSurface_->Release();
        target_->Release();
    }

    // One whole frame of the given kind. Kind::None matches none of the draws below but still
    // clears, lays the target over and presents, so subtracting its cost leaves that of the lines.
    // States are set afresh each time because the second half changes the blend and the texture
    // stage.
    void frame(Kind kind)
    {
        device_->SetRenderTarget(0, targetSurface_);
        // Cleared to zero in alpha too, so comparePictures can take any nonzero pixel as drawn.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        // Additive: crossing lines and overlapping copies add up. At level 85 a red of 170 adds
        // about 57.
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device_->SetTexture(0, nullptr);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device_->SetFVF(kVertexFvf);
        const UINT perCopy = SphereModel::SegmentCount;
        if (kind == Kind::SixLineLists)
            for (int copy = 0; copy < kCopies; ++copy)
                device_->DrawPrimitiveUP(D3DPT_LINELIST, perCopy, &segments_[copy * perCopy * 2],
                                         sizeof(Vertex));
        if (kind == Kind::OneLineList)
            device_->DrawPrimitiveUP(D3DPT_LINELIST, kCopies * perCopy, segments_.data(), sizeof(Vertex));
        if (kind == Kind::Triangles)
            device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangles_.size() / 3),
                                     triangles_.data(), sizeof(Vertex));
        // The target must stop being the render target before it is read as a texture below.
        device_->SetRenderTarget(0, backBuffer_);
        device_->BeginScene();
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        // From here the target is blended over the background by its alpha instead of added to it.
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetTexture(0, target_);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        // The quad is as large as the target, so the picture is not scaled; its right edge, 498,
        // stays inside the 512-pixel window.
        const float left = 242, top = 16;
        const TexturedVertex quad[] = {{left, top, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                       {left + kTarget, top, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                       {left, top + kTarget, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                       {left + kTarget, top + kTarget, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
        // Unbound here because the next frame starts by rendering into this texture.
        device_->SetTexture(0, nullptr);
        device_->EndScene();
        device_->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // The target's pixels after one frame of a kind.
    std::vector<D3DCOLOR> picture(Kind kind)
    {
        // The frame presents only the back buffer, so the target still holds the lines afterwards.
        frame(kind);
        IDirect3DSurface9* copy = nullptr;
        // GetRenderTargetData needs a system-memory surface of the target's own size and format.
        device_->CreateOffscreenPlainSurface(kTarget, kTarget, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                             nullptr);
        device_->GetRenderTargetData(targetSurface_, copy);
        D3DLOCKED_RECT locked{};
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        const auto* first = static_cast<const D3DCOLOR*>(locked.pBits);
        std::vector<D3DCOLOR> pixels(first, first + kTarget * kTarget);
        copy->UnlockRect();
        copy->Release();
        return pixels;
    }

private:
    IDirect3DDevice9* device_;
    IDirect3DTexture9* target_ = nullptr;
    IDirect3DSurface9* targetSurface_ = nullptr;
    IDirect3DSurface9* backBuffer_ = nullptr;
    std::vector<Vertex> segments_, triangles_;
};

// The largest difference in any of the four channels, alpha included: 0x10203040 against
// 0x10253040 gives 5.
int channelDifference(D3DCOLOR a, D3DCOLOR b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(
            most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

void comparePictures(Bench& bench)
{
    const std::vector<D3DCOLOR> lines = bench.picture(Kind::SixLineLists);
    const std::vector<D3DCOLOR> triangles = bench.picture(Kind::Triangles);
    int drawn = 0, differing = 0, beyondTwo = 0, most = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        drawn += lines[i] != 0 ? 1 : 0;
        // Compared over the whole target, including pixels the lines leave empty, since the
        // triangles may cover others.
        const int difference = channelDifference(lines[i], triangles[i]);
        differing += difference > 0 ? 1 : 0;
        beyondTwo += difference > 2 ? 1 : 0;
        most = std::max(most, difference);
    }
    std::printf("pixels: the lines cover %d of the target's %d; the triangles' picture differs in %d of them "
                "(%d by more than 2 levels, at most %d)\n",
                drawn, kTarget * kTarget, differing, beyondTwo, most);
}

} // namespace

int main(int argc, char** argv)
{
    // At least ten, so that one round is run and the division by measured is never by zero; text
    // that is not a number also ends up as ten.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    IDirect3DDevice9* device = nullptr;
    HiddenDevice screen("bench-lines", &device);
    if (!screen.ready())
        return 1;
    {
        Bench bench(device);
        // The order matters to the printout: index 0 is the frame without lines that the others
        // are compared with.
        const Kind kinds[] = {Kind::None, Kind::SixLineLists, Kind::OneLineList, Kind::Triangles};
        double seconds[4] = {};
        // Twenty unmeasured frames of each kind keep first-use costs out of the figures.
        for (int warm = 0; warm < 20; ++warm)
            for (Kind kind : kinds)
                bench.frame(kind);
        // Runs of ten frames of each kind in turn.
        for (int round = 0; round < frames / 10; ++round)
            for (int k = 0; k < 4; ++k) {
                // The clock is read around ten frames rather than one, which spreads its own cost
                // and granularity.
                const double start = processSeconds();
                for (int i = 0; i < 10; ++i)
                    bench.frame(kinds[k]);
                seconds[k] += processSeconds() - start;
            }
        // Only full runs of ten are made, so 305 frames asked for means 300 measured.
        const int measured = frames / 10 * 10;
        auto perFrame = [&](int k) { return seconds[k] * 1000.0 / measured; };
        std::printf(
            "CPU per frame, %d frames of each: without lines %.3f ms; six line lists (as drawn) %.3f ms "
            "(+%.3f); one line list %.3f ms (+%.3f); one list of thin triangles %.3f ms (+%.3f)\n",
            measured, perFrame(0), perFrame(1), perFrame(1) - perFrame(0), perFrame(2),
            perFrame(2) - perFrame(0), perFrame(3), perFrame(3) - perFrame(0));
        // Done after the timing, so reading the pixels back adds nothing to the figures.
        comparePictures(bench);
    }
    return 0;
}
