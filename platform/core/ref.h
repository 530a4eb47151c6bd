#pragma once
// Weak references to scene objects and components. A reference reads as absent (null) from the
// moment its target is removed, so game code may keep one across frames; never keep a raw pointer.

#include <cassert>
#include <memory>

namespace platform {

/// Anything that can be removed from the world and is referred to weakly.
class Removable {
  public:
    virtual ~Removable() = default;
    /// True once the engine has removed this object or component.
    bool removed() const { return removed_; }

  private:
    friend class World;
    friend class GameObject;
    bool removed_ = false;
};

/// A weak handle to a `GameObject` or a `Component` subclass.
///
/// Besides the weak pointer it keeps the plain address of the target, which is read only while
/// the weak pointer says the target is alive. A world and its references live on one thread, so
/// that check needs no lock of the shared count: the game asks its references for their targets
/// thousands of times a frame, and each lock and release was an atomic read-modify-write.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.weak()), raw_(ptr_.expired() ? nullptr : other.raw_) {}

    /// The target, or nullptr once it is removed.
    T* get() const {
        if (ptr_.expired()) return nullptr;
        return static_cast<const Removable*>(raw_)->removed() ? nullptr : raw_;
    }
    /// Only on a handle known to be live: test it (or `get()`) first where it may have gone.
    T* operator->() const {
        T* t = get();
        assert(t && "dereferenced a handle whose object is gone");
        return t;
    }
    T& operator*() const {
        T* t = get();
        assert(t && "dereferenced a handle whose object is gone");
        return *t;
    }
    explicit operator bool() const { return get() != nullptr; }
    /// Whether the handle points at `p` (also true for two absent handles compared with nullptr).
    bool is(const T* p) const { return get() == p; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    const std::weak_ptr<T>& weak() const { return ptr_; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

  private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

}  // namespace platform
