/*
 * Finds the body an object moves with by climbing from it through its ancestors, and tells the
 * physics world when a body is switched on or off.
 */
#include "platform/physics/body.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace platform {

Body* Body::of(GameObject& obj) {
    for (Transform* t = &obj.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* b = dynamic_cast<Body*>(c.get()); b && b->counts()) return b;
    return nullptr;
}

void Body::onEnable() {
    switchedOff_ = false;
    if (PhysicsWorld* p = world().service<PhysicsWorld>()) p->bodyChanged(*this);
}

void Body::onDisable() {
    // Set before the physics world is told, so that `of` already passes over this body during that
    // call.
    switchedOff_ = true;
    if (PhysicsWorld* p = world().service<PhysicsWorld>()) p->bodyChanged(*this);
}

}  // namespace platform
