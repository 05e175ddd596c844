#pragma once
// Text in a font of the system: D3DXCreateFontW and ID3DXFont::DrawTextW.
//
// fontconfig chooses the face: the asked family when the system has it and
// it holds the Polish letters, else DejaVu Sans (fonts-dejavu-core). FreeType
// renders each glyph once, anti-aliased, into an atlas texture; the text is
// drawn as textured quads with alpha blending, pixel for texel, and the
// device's states are put back as they were afterwards.

#include "platform/gfx/d3d9.h"

// Font weights (FreeType emboldens a face that has no bold of its own).
constexpr UINT FW_DONTCARE = 0;
constexpr UINT FW_NORMAL = 400;
constexpr UINT FW_SEMIBOLD = 600;
constexpr UINT FW_BOLD = 700;

// Values of the font description that the face choice does not need; they
// are accepted and have no effect.
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD PROOF_QUALITY = 2;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FF_DONTCARE = 0;

// DrawTextW formats: left and top alignment (0) and measuring.
constexpr DWORD DT_TOP = 0x0;
constexpr DWORD DT_LEFT = 0x0;
constexpr DWORD DT_CALCRECT = 0x400;

class ID3DXSprite; // none is made: DrawTextW takes null

class ID3DXFont : public IUnknown {
public:
    // Text of Count UTF-16 units, or up to its terminating null when Count is
    // -1. Lines break at '\n'. With DT_CALCRECT it only measures, setting
    // pRect's right and bottom to left + width and top + height; otherwise
    // it draws with the top-left corner at (pRect->left, pRect->top), each
    // pixel the colour with its alpha times the glyph's coverage, blended
    // over the target. Nothing is clipped.
    //
    // The measured box is the widest line's advance width by the number of
    // lines times the line height. A line is the face's ascent plus descent,
    // grown to hold every printable ASCII and Polish letter; a line's width
    // grows by any ink that overhangs its first pen position or its last
    // advance. Every pixel drawn for those letters lies inside the box
    // measured for the same text. Returns the height of the text, 0 on
    // failure (a sprite given, no text or no rectangle).
    virtual INT DrawTextW(ID3DXSprite* pSprite, LPCWSTR pString, INT Count, RECT* pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
};

// Height: negative for that many pixels of character (em) height, as
// FT_Set_Pixel_Sizes gives (the line is taller: ascent plus descent);
// positive for lines of exactly that many pixels, at the largest size whose
// line fits. The caller turns points into pixels. Weight: 0 counts as
// FW_NORMAL; from FW_SEMIBOLD up a bold face is used, or the regular one
// emboldened. Width must be 0 (natural proportions). A null face name asks
// for the fallback face. MipLevels, CharSet, OutputPrecision, Quality and
// PitchAndFamily are ignored (always anti-aliased). A null device or result
// pointer, a zero height or one beyond 1024 pixels, a width, or no face with
// the Polish letters give an error result and no font.
HRESULT D3DXCreateFontW(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                        BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                        DWORD PitchAndFamily, LPCWSTR pFaceName, ID3DXFont** ppFont);
