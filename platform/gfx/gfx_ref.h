#pragma once
// gfx::Ref, the owner of one reference to a counted object of this layer
// (a texture, a buffer, a font, an effect, the device): it gives the
// reference back in its destructor. The player keeps its device objects in
// it, so no hand-written Release is needed.
//
//     gfx::Ref<IDirect3DTexture9> texture;
//     device->CreateTexture(..., texture.put(), nullptr);
//     device->SetTexture(0, texture.get());

#include <utility>

namespace gfx {

template <class T> class Ref {
public:
    Ref() = default;
    // Takes a reference of its own: the caller keeps the one it has.
    explicit Ref(T* object) : object_(object) { acquire(); }
    Ref(const Ref& other) : object_(other.object_) { acquire(); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(object_, other.object_);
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
    // Gives back what it holds and lends its place to a Create or Get call,
    // which leaves the new reference there.
    T** put()
    {
        reset();
        return &object_;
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
