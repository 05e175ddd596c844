#include "effects/captions_effect.h"

#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "platform/win/device_context.h"

namespace {

// The screen's logical resolution, vertically, in dots per inch.
int screenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

} // namespace

int CaptionsEffect::fontHeight(int dpi, int points) { return (dpi * -points) / 72; }

int CaptionsEffect::create()
{
    const int dpi = screenDpi();
    titleFont = createFont(dpi, TitlePoints, u"Trebuchet MS", "title");
    creditFont = createFont(dpi, CreditPoints, u"Lucida Sans Unicode", "credit");
    return S_OK;
}

gfx::Ref<ID3DXFont> CaptionsEffect::createFont(int dpi, int points, const char16_t* face, const char* what)
{
    gfx::Ref<ID3DXFont> font;
    if (FAILED(D3DXCreateFontW(gDevice, fontHeight(dpi, points), 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face,
                               font.put()))) {
        DebugConsole::instance().error("CaptionsEffect: the %s font cannot be made; the %s is not drawn",
                                       what, what);
        font.reset();
    }
    return font;
}

int CaptionsEffect::destroy()
{
    titleFont.reset();
    creditFont.reset();
    return S_OK;
}

int CaptionsEffect::update(const FrameInput& frame)
{
    caption = frame.caption;
    return S_OK;
}

// The fonts set the device states they draw with: this effect sets none of
// its own.
int CaptionsEffect::render()
{
    // Without its font the title's box is empty at (60, 215), and the credit
    // then starts there.
    titleRect = RECT{Left, Top, Left, Top};
    creditRect = RECT{};
    if (titleFont) {
        titleRect = RECT{Left, 0, 0, 0};
        titleFont->DrawTextW(nullptr, caption.title, -1, &titleRect, DT_CALCRECT, TitleColour);
        titleRect.top += Top;
        titleRect.bottom += Top;
        titleFont->DrawTextW(nullptr, caption.title, -1, &titleRect, 0, TitleColour);
    }
    if (creditFont) {
        creditRect = RECT{Left, 0, 0, 0};
        creditFont->DrawTextW(nullptr, caption.credit, -1, &creditRect, DT_CALCRECT, CreditColour);
        creditRect.top += titleRect.bottom;
        creditRect.bottom += titleRect.bottom;
        if (titleFont) {
            // Right-aligned under the title; a credit wider than the title
            // reaches left of x = 60.
            const LONG shift = titleRect.right - (creditRect.right - creditRect.left) - Left;
            creditRect.left += shift;
            creditRect.right += shift;
        }
        creditFont->DrawTextW(nullptr, caption.credit, -1, &creditRect, 0, CreditColour);
    }
    return S_OK;
}
