/*
 * Derives world poses by walking the parent links, converts world values back to local ones and
 * caches a matrix per transform. A change made through the setters takes a stamp from the world's
 * clock, may enter the world's pose log, and marks the matrices below it stale; localToWorld
 * rebuilds them on demand, ancestors first.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace platform {

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return parent_->lossyScale() * localScale_;
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

namespace {
// Out of line: most changes are of poses nobody watches, and those pay no frame for the log.
[[gnu::noinline]] void logPose(std::vector<Transform*>& log, Transform* t, std::uint32_t& index) {
    index = static_cast<std::uint32_t>(log.size());
    log.push_back(t);
}
}  // namespace

void Transform::stampChange() {
    World& world = owner_.world();
    changeStamp_ = ++world.changeClock_;
    // logIndex_ stays set until the log is taken, so a transform that changes many times in
    // between has one entry.
    if (watchedBelow_ != 0 && logIndex_ == kNotLogged) logPose(world.poseLog_, this, logIndex_);
}

void Transform::addWatchedBelow(std::int64_t delta) {
    for (Transform* t = this; t; t = t->parent_) {
        assert(std::int64_t(t->watchedBelow_) + delta >= 0);
        t->watchedBelow_ = static_cast<std::uint32_t>(std::int64_t(t->watchedBelow_) + delta);
    }
}

void Transform::unlinkFromParent() {
    if (!parent_) return;
    // Must run while parent_ still leads to the ancestors, or their counts would keep watches that
    // have left with this subtree.
    if (watchedBelow_ != 0) parent_->addWatchedBelow(-std::int64_t(watchedBelow_));
    parent_ = nullptr;
}

void Transform::markStale() {
    worldStale_ = true;
    // Going through changed() gives each child its own stamp too; the walk goes no deeper at a
    // child that was already stale.
    for (Transform* child : children_)
        child->changed();
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

static Vec3 safeDivide(const Vec3& v, const Vec3& s) {
    // An axis scaled to 0 cannot be undone, so it gives 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    return safeDivide(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

const Mat4& Transform::localToWorld() const {
    if (worldStale_) {
        const Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorld() * m : m;
        worldStale_ = false;
    }
    return world_;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    for (const Transform* t = parent; t; t = t->parent_)
        assert(t != this && "a transform cannot become its own descendant");
    // Read before the link changes, because all three are computed through the old parent.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        unlinkFromParent();
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (watchedBelow_ != 0) parent_->addWatchedBelow(watchedBelow_);
    }
    stampChange();
    markStale();
    if (keepWorldPose) {
        setPosition(pos);
        setRotation(rot);
        // Written directly, as the matrix is already stale and the change stamped. A world scale
        // of 2 under a parent scaled by 4 becomes a local 0.5.
        localScale_ = parent_ ? safeDivide(scale, parent_->lossyScale()) : scale;
    }
    owner_.onParentChanged();
}

}  // namespace platform
