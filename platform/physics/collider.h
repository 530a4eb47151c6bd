#pragma once
// Collision volumes of a scene object: sphere, box and capsule, solid or trigger.

#include <cstdint>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Body;
class Collider;
class PhysicsWorld;

/// A design-time value of a collider that reads and assigns like the value itself, and on
/// assignment tells the collider's physics world to look at the collider again: a collider that
/// nothing changes costs the world no reads per step.
template <class T>
class ColliderField {
  public:
    ColliderField(Collider& owner, const T& value) : owner_(owner), value_(value) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(const T& value);
    operator const T&() const { return value_; }
    const T& value() const { return value_; }

    // Arithmetic and comparison as with the value, also for templated operators (vectors), which
    // would not look through the conversion.
#define ARENA_COLLIDER_FIELD_OPERATOR(op)                                     \
    template <class U>                                                        \
    friend auto operator op(const ColliderField& a, const U& b)               \
        ->decltype(std::declval<const T&>() op b) {                           \
        return a.value_ op b;                                                 \
    }                                                                         \
    template <class U>                                                        \
    friend auto operator op(const U& a, const ColliderField& b)               \
        ->decltype(a op std::declval<const T&>()) {                           \
        return a op b.value_;                                                 \
    }                                                                         \
    friend auto operator op(const ColliderField& a, const ColliderField& b) { \
        return a.value_ op b.value_;                                          \
    }
    ARENA_COLLIDER_FIELD_OPERATOR(+)
    ARENA_COLLIDER_FIELD_OPERATOR(-)
    ARENA_COLLIDER_FIELD_OPERATOR(*)
    ARENA_COLLIDER_FIELD_OPERATOR(/)
    ARENA_COLLIDER_FIELD_OPERATOR(==)
    ARENA_COLLIDER_FIELD_OPERATOR(!=)
#undef ARENA_COLLIDER_FIELD_OPERATOR

  private:
    Collider& owner_;
    T value_;
};

/// A collision volume on its object's layer, placed at `center` in the object's local space and
/// sized by the object's world scale. It takes part in collision detection while it is enabled on
/// an active object; reports go to every component of its object. Switching it off or removing it
/// ends its pairs without a leave report.
class Collider : public Component {
  public:
    enum class Shape { Sphere, Box, Capsule };

    /// Offset of the volume's centre in the object's local space (scaled with the object).
    ColliderField<Vec3> center{*this, Vec3(0.0f)};
    /// A trigger volume reports overlaps and is never pushed; a solid one reports first contacts.
    ColliderField<bool> isTrigger{*this, false};

    Shape shape() const { return shape_; }
    /// The body this collider moves with (on its object or an ancestor), or nullptr.
    Body* body() const;
    /// Centre of the volume in world space.
    Vec3 worldCenter() const;
    /// True while the physics world knows this collider (enabled on an active object).
    bool registered() const { return physics_ != nullptr; }

  protected:
    explicit Collider(Shape shape) : shape_(shape) {}
    ~Collider() override;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;
    template <class T>
    friend class ColliderField;
    /// A design-time value was assigned: the physics world looks at this collider again.
    void fieldChanged();

    Shape shape_;
    PhysicsWorld* physics_ = nullptr;
    std::uint32_t slot_ = 0;    // index of this collider's entry in the physics world
    std::uint64_t serial_ = 0;  // order of first registration; orders the reports
};

/// A sphere; its radius scales with the largest axis of the object's world scale.
class SphereCollider : public Collider {
  public:
    SphereCollider() : Collider(Shape::Sphere) {}
    ColliderField<float> radius{*this, 0.5f};  // world units before scaling
};

/// A box; its size scales per axis with the object's world scale.
class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(Shape::Box) {}
    ColliderField<Vec3> size{*this, Vec3(1.0f)};  // full edge lengths before scaling
};

/// A capsule along the object's y axis: `height` is the full length, caps included, and scales with
/// y; `radius` scales with the larger of x and z.
class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() : Collider(Shape::Capsule) {}
    ColliderField<float> radius{*this, 0.5f};
    ColliderField<float> height{*this, 2.0f};
};

template <class T>
ColliderField<T>& ColliderField<T>::operator=(const T& value) {
    value_ = value;
    owner_.fieldChanged();
    return *this;
}

}  // namespace platform
