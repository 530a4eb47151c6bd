#pragma once
// The arena's follow camera: glides after the player's creature and widens its field of view step
// by step as the creature levels up.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {
class Camera;
}

class CameraMovement : public platform::Component {
  public:
    /// The widest field of view the camera ever aims at, degrees.
    static constexpr float kMaxView = 25.0f;
    /// Rate of a field of view change, degrees per second per unit of `correct`.
    static constexpr float kViewRate = 7.0f;
    /// Extra field of view per stored "s_zoom" step, degrees.
    static constexpr float kZoomStep = 0.3f;

    /// Follow rate: interpolation factor per second of physics time.
    float speed = 0.0f;
    /// Offset of the camera from the followed creature, world axes.
    platform::Vec3 vectorCorrection{0.0f};
    /// The followed creature (the player's); the camera stops where it is once it is gone.
    platform::Ref<platform::GameObject> hero;
    /// Target field of view, degrees; never raised above `kMaxView`.
    float view = 0.0f;
    /// A field of view change is under way.
    bool doview = false;
    /// Direction and rate factor of the change; exactly 1 means widening.
    float correct = 0.0f;
    /// Opens on the followed creature in the first frame instead of gliding there from where the
    /// scene put the camera (the arena's spawn point is drawn only when the round starts).
    bool openOnHero = false;

    /// Raises the target field of view by `x` degrees (capped at `kMaxView`) and starts moving
    /// towards it with rate factor `c`.
    void SetFieldView(float x, float c);

  protected:
    void start() override;
    void update() override;
    void fixedUpdate() override;

  private:
    bool opened_ = false;
    platform::Camera* camera() const;
};
