#pragma once
// A second pose for the camera on its object, taken on upright screens: a stage laid out across a
// landscape screen is looked at from elsewhere (steeper, closer) when the screen is tall. The pose
// the scene gave the camera is kept for landscape screens and restored when the screen turns back.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Camera;

class UprightCameraPose : public Component {
  public:
    /// The camera's pose on screens whose fitted part is narrower than square.
    Vec3 position{0.0f};
    Vec3 eulerAngles{0.0f};
    float fieldOfView = 60.0f;
    float keptAspect = 0.0f;

    /// Puts the camera in the pose for a screen of `size` pixels.
    void apply(Vec2 size);
    /// The screen in `size` pixels is upright for this camera.
    bool uprightFor(Vec2 size) const;

  protected:
    void start() override;
    void update() override;

  private:
    struct Pose {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fieldOfView = 0.0f;
        float keptAspect = 0.0f;
    };
    void put(const Pose& pose);
    Camera* camera() const;

    Pose landscape_;
    bool kept_ = false;
};

}  // namespace platform
