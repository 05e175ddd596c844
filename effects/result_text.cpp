/*
 * Puts a result code's name in log form; null gives "D3D()".
 */
#include "effects/result_text.h"

#include "base/debug_console.h"
#include "platform/gfx/dxerr.h"

std::string resultText(HRESULT result)
{
    const char16_t* name = DXGetErrorString(result);
    return "D3D(" + toAnsi(name ? name : u"") + ")";
}
