#pragma once
// A camera: where the renderer looks from. Headless builds keep the values for the game to read.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Camera : public Component {
  public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    /// Bit i set: objects on layer i are drawn.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    Vec4 clearColor{0.45f, 0.7f, 0.95f, 1.0f};
    /// The camera tagged as main is what the window shows.
    bool isMain = true;

    /// The first enabled main camera on an active object, or nullptr.
    static Camera* main(World& world);

    /// A world-space ray through a screen position (pixels, origin top left) of a screen of
    /// `width` × `height` pixels.
    void screenRay(Vec2 screen, Vec2 size, Vec3& origin, Vec3& direction) const;
    /// Screen position (pixels, origin top left) of a world point; z < 0 when behind the camera.
    Vec3 worldToScreen(const Vec3& world, Vec2 size) const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
