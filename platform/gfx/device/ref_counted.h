#pragma once
// Reference counting shared by every object of the graphics layer, and a
// small owning pointer for the references the device keeps (bound textures,
// streams, targets).

#include "platform/win/win_types.h"

#include <atomic>
#include <utility>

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

// Holds one reference to a counted object.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) { acquire(); }
    Ref(const Ref& other) : object_(other.object_) { acquire(); }
    Ref& operator=(const Ref& other)
    {
        Ref copy(other);
        std::swap(object_, copy.object_);
        return *this;
    }
    ~Ref() { reset(); }

    void reset()
    {
        if (object_ != nullptr)
            object_->Release();
        object_ = nullptr;
    }
    // Takes over a reference the caller already owns.
    static Ref adopt(T* object)
    {
        Ref ref;
        ref.object_ = object;
        return ref;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    void acquire()
    {
        if (object_ != nullptr)
            object_->AddRef();
    }

    T* object_ = nullptr;
};

} // namespace gfx
