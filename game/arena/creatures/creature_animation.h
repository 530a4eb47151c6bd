#pragma once
// Moves a creature model by its animation parameters: a walk cycle of the legs while "Move" is 2,
// breathing while it stands, and a fall onto its side once "Idle" is -1. It sits on the model's
// root beside the Animator and poses the model's parts named "leg0".."leg3" and "body".

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/animator.h"

class CreatureAnimation : public platform::Component {
  public:
    /// Leg swing, degrees either way, and steps per second of the walk cycle.
    float strideDegrees = 28.0f;
    float stepsPerSecond = 2.2f;
    /// Breathing: how much the body swells, as a share of its height, and breaths per second.
    float breath = 0.035f;
    float breathsPerSecond = 0.6f;
    /// Seconds a fall takes and the angle the model ends on, degrees.
    float fallSeconds = 0.35f;
    float fallDegrees = 80.0f;

  protected:
    void start() override;
    void update() override;

  private:
    struct Leg {
        platform::Ref<platform::GameObject> part;
        platform::Vec3 hip;       // local point the leg swings about
        float halfLength = 0.0f;  // from the hip to the leg's centre
        float phase = 0.0f;       // radians: diagonal pairs step together
    };
    std::vector<Leg> legs_;
    platform::Ref<platform::GameObject> body_;
    platform::Vec3 bodyScale_{1.0f};
    platform::Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Ref<platform::Animator> animator_;
    /// Where the animator keeps a parameter once it is set, and how many it had when the
    /// parameter was last looked for.
    struct Slot {
        int at = -1;
        std::size_t lookedAmong = 0;
    };
    Slot idleSlot_;
    Slot moveSlot_;
    float cycle_ = 0.0f;   // seconds of walking or breathing
    float fallen_ = 0.0f;  // seconds since "Idle" went to -1

    // The parameter `name` of `a`, 0 while never set; `slot` remembers where it is kept, or that
    // it was not there among as many parameters as there are now.
    static int parameter(const platform::Animator& a, Slot& slot, std::string_view name);
};
