// The classic packing of pointer positions and wheel distances into message words.
#include "platform/win/messages.h"
#include "platform/win/window_layer.h"

#include <algorithm>

LPARAM packPoint(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

WPARAM packWheel(int notches, WORD keyState)
{
    const int distance = std::clamp(notches * WHEEL_DELTA, -32768, 32767);
    return MAKEWPARAM(keyState, static_cast<WORD>(static_cast<short>(distance)));
}
