#pragma once
// Collision volumes of a scene object: sphere, box and capsule, solid or trigger.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Body;
class PhysicsWorld;

/// A collision volume on its object's layer, placed at `center` in the object's local space and
/// sized by the object's world scale. It takes part in collision detection while it is enabled on
/// an active object; reports go to every component of its object. Switching it off or removing it
/// ends its pairs without a leave report.
class Collider : public Component {
  public:
    enum class Shape { Sphere, Box, Capsule };

    /// Offset of the volume's centre in the object's local space (scaled with the object).
    Vec3 center{0.0f};
    /// A trigger volume reports overlaps and is never pushed; a solid one reports first contacts.
    bool isTrigger = false;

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
    Shape shape_;
    PhysicsWorld* physics_ = nullptr;
    std::uint32_t slot_ = 0;    // index of this collider's entry in the physics world
    std::uint64_t serial_ = 0;  // order of first registration; orders the reports
};

/// A sphere; its radius scales with the largest axis of the object's world scale.
class SphereCollider : public Collider {
  public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float radius = 0.5f;  // world units before scaling
};

/// A box; its size scales per axis with the object's world scale.
class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(Shape::Box) {}
    Vec3 size{1.0f};  // full edge lengths before scaling
};

/// A capsule along the object's y axis: `height` is the full length, caps included, and scales with
/// y; `radius` scales with the larger of x and z.
class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() : Collider(Shape::Capsule) {}
    float radius = 0.5f;
    float height = 2.0f;
};

}  // namespace platform
