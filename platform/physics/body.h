#pragma once
// Marks a moving object (a creature) whose colliders travel with its transform.

#include <cstdint>

#include "platform/core/component.h"

namespace platform {

class GameObject;
class PhysicsWorld;

/// A body: the colliders on its object and its children move with the object's transform, never
/// report against each other, and its solid colliders are pushed out of other solid colliders
/// after each physics step. The game moves a body by setting its transform.
class Body : public Component {
  public:
    /// The body that `obj` moves with: the nearest switched-on body on it or on an ancestor, or
    /// nullptr.
    static Body* of(GameObject& obj);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    bool counts() const { return !switchedOff_ && isActiveAndEnabled(); }

    std::uint32_t id_ = 0;      // given by the physics world when first needed; never changes
    bool switchedOff_ = false;  // between onDisable and the next onEnable
};

}  // namespace platform
