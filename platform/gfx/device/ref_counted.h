#pragma once
// Reference counting shared by every object of the graphics layer; the
// references the device keeps (bound textures, streams, targets) are
// gfx::Ref, like the player's (platform/gfx/gfx_ref.h).

#include "platform/gfx/gfx_ref.h"
#include "platform/win/win_types.h"

#include <atomic>

namespace gfx {

template <class Interface> class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }

    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> references_{1};
};

} // namespace gfx
