/*
 * Registers a collider with the physics world on enable and forwards its field changes there until
 * disable, destroy or destruction removes it.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/physics_world.h"

namespace platform {

Collider::~Collider() {
    if (physics_) physics_->removeCollider(*this);
}

Body* Collider::body() const {
    return Body::of(gameObject());
}

Vec3 Collider::worldCenter() const {
    return transform().transformPoint(center);
}

void Collider::fieldChanged() {
    if (physics_) physics_->colliderChanged(*this);
}

void Collider::onEnable() {
    // A second addCollider would take another slot and orphan the first entry.
    if (physics_) return;
    if (PhysicsWorld* p = world().service<PhysicsWorld>()) p->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::onDestroy() {
    // removeCollider nulls physics_, so after onDisable this does nothing.
    if (physics_) physics_->removeCollider(*this);
}

}  // namespace platform
