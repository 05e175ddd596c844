// Result code names for log lines.

#include "platform/gfx/dxerr.h"

#include "platform/gfx/d3dx9.h"

#include <cstdio>

namespace {

// Turns a result code into its constant's name by searching a fixed table, and formats the number
// in hexadecimal when the table lacks it.
struct NamedResult {
    HRESULT code;
    const char16_t* name;
};

// Writes each constant once and gets both its value and its UTF-16 name: S_OK becomes the pair
// S_OK, u"S_OK". The name survives because an argument after # is not macro-expanded.
#define LUMNIKA_NAMED(code)                                                                                  \
    {                                                                                                        \
        code, u## #code                                                                                      \
    }

constexpr NamedResult kNames[] = {
    LUMNIKA_NAMED(S_OK),
    LUMNIKA_NAMED(S_FALSE),
    LUMNIKA_NAMED(E_FAIL),
    LUMNIKA_NAMED(E_NOTIMPL),
    LUMNIKA_NAMED(E_OUTOFMEMORY),
    LUMNIKA_NAMED(E_INVALIDARG),
    LUMNIKA_NAMED(D3DERR_WRONGTEXTUREFORMAT),
    LUMNIKA_NAMED(D3DERR_UNSUPPORTEDCOLOROPERATION),
    LUMNIKA_NAMED(D3DERR_UNSUPPORTEDCOLORARG),
    LUMNIKA_NAMED(D3DERR_UNSUPPORTEDALPHAOPERATION),
    LUMNIKA_NAMED(D3DERR_UNSUPPORTEDALPHAARG),
    LUMNIKA_NAMED(D3DERR_TOOMANYOPERATIONS),
    LUMNIKA_NAMED(D3DERR_DRIVERINTERNALERROR),
    LUMNIKA_NAMED(D3DERR_NOTFOUND),
    LUMNIKA_NAMED(D3DERR_MOREDATA),
    LUMNIKA_NAMED(D3DERR_DEVICELOST),
    LUMNIKA_NAMED(D3DERR_DEVICENOTRESET),
    LUMNIKA_NAMED(D3DERR_NOTAVAILABLE),
    LUMNIKA_NAMED(D3DERR_OUTOFVIDEOMEMORY),
    LUMNIKA_NAMED(D3DERR_INVALIDDEVICE),
    LUMNIKA_NAMED(D3DERR_INVALIDCALL),
    LUMNIKA_NAMED(D3DERR_DRIVERINVALIDCALL),
    LUMNIKA_NAMED(D3DERR_WASSTILLDRAWING),
    LUMNIKA_NAMED(D3DXERR_INVALIDDATA),
};

#undef LUMNIKA_NAMED

} // namespace

const char16_t* DXGetErrorString(HRESULT hr)
{
    for (const NamedResult& entry : kNames)
        if (entry.code == hr)
            return entry.name;

    // One buffer per thread: the text stays valid until the same thread asks for another unlisted
    // code. Code 2 gives "Unknown error 0x00000002", 24 characters, so 32 leaves room for the end
    // mark.
    thread_local char16_t unknown[32];
    char text[32];
    std::snprintf(text, sizeof text, "Unknown error 0x%08X", static_cast<unsigned>(hr));
    int i = 0;
    // Widening unit by unit is enough because the text is plain ASCII.
    for (; text[i] != '\0'; ++i)
        unknown[i] = static_cast<char16_t>(text[i]);
    unknown[i] = u'\0';
    return unknown;
}
