#pragma once
// The playing track's title in white, spaced capitals from (60, 215), and
// under it, aligned to the title's right end, who wrote it, in olive grey.
// Both texts are read and measured again every frame, so a change of track
// shows in the very next one.

#include "effects/effect.h"
#include "platform/gfx/d3dx9_font.h"
#include "platform/gfx/gfx_ref.h"

class CaptionsEffect : public Effect {
public:
    static constexpr LONG Left = 60;
    static constexpr LONG Top = 215;
    static constexpr D3DCOLOR TitleColour = 0xFFFFFFFF;
    static constexpr D3DCOLOR CreditColour = 0xFF74715F; // 116, 113, 95
    static constexpr int TitlePoints = 11;
    static constexpr int CreditPoints = 8;

    CaptionsEffect() = default;
    CaptionsEffect(const CaptionsEffect&) = delete;
    CaptionsEffect& operator=(const CaptionsEffect&) = delete;

    // A font that cannot be made is logged; its text is then not drawn.
    int create() override;
    int destroy() override;
    // Takes the frame's caption record, which render draws.
    int update(const FrameInput& frame) override;
    int render() override;

    // The font height for a size in points on a screen of `dpi` dots per
    // inch: negative, for that many pixels of character height, truncated
    // toward zero.
    static int fontHeight(int dpi, int points);

    // Where the last render put each text (empty when it was not drawn).
    const RECT& titleBox() const { return titleRect; }
    const RECT& creditBox() const { return creditRect; }

private:
    static gfx::Ref<ID3DXFont> createFont(int dpi, int points, const char16_t* face, const char* what);

    gfx::Ref<ID3DXFont> titleFont;
    gfx::Ref<ID3DXFont> creditFont;
    TrackCaption caption;
    RECT titleRect{};
    RECT creditRect{};
};
