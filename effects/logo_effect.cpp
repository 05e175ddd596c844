#include "effects/logo_effect.h"

#include "base/device_pointer.h"
#include "effects/pack_pictures.h"

namespace {

// The logo rectangle in window pixels.
constexpr float Left = 212, Top = 75, Width = 256, Height = 128;
constexpr float Right = Left + Width, Bottom = Top + Height;

constexpr double HoldStart = 3.0;
constexpr double DissolveStart = 6.0;

constexpr BYTE ConvergeAlpha = 111;
constexpr BYTE HoldAlpha = 207;

// How far the three dissolving copies have stretched on each side, per unit
// of a (half a second).
constexpr float DissolveStretch[3] = {100, 200, 75};

} // namespace

int LogoEffect::create()
{
    const PackEntry sharp(u"data/logo512.dds");
    const PackEntry blurred(u"data/logo512blur.dds");
    loadPackQuad(quads[0], blurred, "LogoEffect", Left, Top, Width, Height);
    for (int i = 1; i < BlurredCopies; ++i)
        quads[i].createQuad(Left, Top, Width, Height);
    loadPackQuad(quads[Sharp], sharp, "LogoEffect", Left, Top, Width, Height);
    return S_OK;
}

int LogoEffect::destroy()
{
    for (QuadImage& quad : quads)
        quad.release();
    phase = 0;
    return S_OK;
}

int LogoEffect::update(const FrameInput& frame)
{
    const double t = frame.time;
    if (t < HoldStart)
        converge(t);
    else if (t < DissolveStart)
        hold();
    else
        dissolve(t);
    return S_OK;
}

// Copy i starts 10 i pixels wider on each side and 5 i taller at the top and
// the bottom; the spread shrinks to nothing at the start of the hold.
void LogoEffect::converge(double t)
{
    for (int i = 0; i < BlurredCopies; ++i) {
        const auto s = static_cast<float>((HoldStart - t) * i / HoldStart);
        quads[i].setAlpha(ConvergeAlpha);
        quads[i].moveCorners(Left - 10 * s, Top - 5 * s, Right + 10 * s, Bottom + 5 * s);
    }
    phase = 1;
}

// The sharp logo's opacity changes only on the way in from the converge: a
// hold that was never preceded by one keeps the opacity the quad was made with.
void LogoEffect::hold()
{
    if (phase == 1)
        quads[Sharp].applyAlpha(HoldAlpha);
    phase = 2;
}

void LogoEffect::dissolve(double t)
{
    phase = 3;
    const auto a = static_cast<float>((t - DissolveStart) * 0.5);
    // 255 at the start, 31 at the end of the window; past the point where it
    // reaches 0 it stays there instead of coming back as a low byte.
    const int opacity = static_cast<int>(255 * (1.0 - 1.25 * a));
    const auto alpha = static_cast<BYTE>(opacity > 0 ? opacity : 0);
    for (int i = 0; i < 3; ++i) {
        const float stretch = DissolveStretch[i] * a;
        quads[i].setCorners(Left - stretch, Top, Right + stretch, Bottom);
        quads[i].setAlpha(alpha);
        quads[i].upload();
    }
    quads[Sharp].applyAlpha(alpha);
}

int LogoEffect::render()
{
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The texture's colour, and its alpha times the quad's opacity.
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    gDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    gDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);

    switch (phase) {
    case 1: drawBlurredCopies(BlurredCopies); break;
    case 2: drawSharp(); break;
    case 3:
        drawBlurredCopies(3);
        drawSharp();
        break;
    default: break;
    }
    return S_OK;
}

// The copies share the blurred picture of quad 0. Without it they are not
// drawn: they would show whatever picture was bound last.
void LogoEffect::drawBlurredCopies(int count)
{
    if (!quads[0].hasTexture())
        return;
    quads[0].bindTexture();
    for (int i = 0; i < count; ++i)
        quads[i].draw();
}

void LogoEffect::drawSharp()
{
    if (quads[Sharp].hasTexture())
        quads[Sharp].render();
}
