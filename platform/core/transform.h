#pragma once
// Position, rotation and scale of a scene object relative to its parent.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class GameObject;

/// The pose of one scene object. Local values are relative to the parent; world values are derived
/// and setting one converts it to local. Scale is taken per axis (no shear).
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = q;
        changed();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        changed();
    }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }

    Vec3 position() const;
    Quat rotation() const;
    /// Product of the scales up the hierarchy, per axis.
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    /// Moves by `delta` in world axes.
    void translate(const Vec3& delta) { setPosition(position() + delta); }
    /// Turns about the local axes by Euler degrees.
    void rotate(const Vec3& degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }

    /// Point or direction conversions between this object's local space and the world.
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    /// Local-to-world matrix. Kept from the last call until this transform or an ancestor
    /// changes, so a renderer that asks every frame pays only for what moved.
    const Mat4& localToWorld() const;

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Re-parents. With `keepWorldPose` the world position, rotation and scale are kept; otherwise
    /// the local values are kept (a copy placed "with the template's own local pose").
    void setParent(Transform* parent, bool keepWorldPose = true);

    /// The tick of the world's change clock (`World::changeClock`) at the last change of this
    /// transform's local pose, its parent or its object's layer; 0 if none since it was made. The
    /// world pose is unchanged since tick T while no transform on the way up has a later stamp.
    std::uint64_t changeStamp() const { return changeStamp_; }

  private:
    static constexpr std::uint32_t kNotLogged = 0xFFFFFFFFu;
    friend class GameObject;
    friend class World;
    /// Marks the cached matrix of this transform and its descendants stale. A stale transform's
    /// descendants are all stale too, so the walk stops at the first one already marked.
    void changed() {
        stampChange();
        if (!worldStale_) markStale();
    }
    void markStale();
    void stampChange();
    /// Adds `delta` to the watch count of this transform's subtree here and on every ancestor.
    void addWatchedBelow(std::int64_t delta);
    /// Leaves the parent (without a stamp), taking the subtree's watches off the ancestors.
    void unlinkFromParent();

    GameObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    std::uint64_t changeStamp_ = 0;
    // Read by every stamp: whether a watched pose lies in this subtree (`World::watchPose`), and
    // where in the world's log of changes this transform already stands.
    std::uint32_t watchedBelow_ = 0;  // watches on this transform and its descendants
    std::uint32_t logIndex_ = kNotLogged;
    std::uint32_t watchers_ = 0;  // watches on this transform itself
    bool reported_ = false;       // already among the transforms being reported
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    mutable bool worldStale_ = true;
};

}  // namespace platform
