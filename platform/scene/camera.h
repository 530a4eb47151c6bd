#pragma once
// A camera: where the renderer looks from. Headless builds keep the values for the game to read.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Camera : public Component {
  public:
    /// Vertical field of view in degrees (on screens at least `keptAspect` wide).
    float fieldOfView = 60.0f;
    /// On screens narrower than this aspect the vertical view widens so that the horizontal view
    /// stays what it is at this aspect: a stage laid out for a landscape screen stays whole on a
    /// squarer or upright one. 0 keeps the vertical view on every screen.
    float keptAspect = 16.0f / 9.0f;
    /// On upright screens (narrower than square) the horizontal view shrinks towards this many
    /// times the tangent of half `fieldOfView` (the vertical view of a landscape screen), so that
    /// a tall screen shows its stage about as large as a landscape one turned upright would. It
    /// shrinks no further than the view it had on a square screen; 0 keeps the horizontal view
    /// that `keptAspect` gives. Landscape screens are not affected.
    float uprightWidth = 0.0f;
    /// Fits the view into the window above the screen UI's banner strip (a stage under the UI,
    /// as in the menus); the strip still shows the world below it.
    bool fitAboveBanner = false;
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
    /// The projection drawn on a screen of `size` pixels (with the banner fit when set).
    Mat4 projectionMatrix(Vec2 size) const;
    /// The vertical field of view, in degrees, drawn on a screen of this aspect.
    float verticalFov(float aspect) const;
    /// Width over height of the part of a screen of `size` pixels that the view is fitted to
    /// (above the banner strip when `fitAboveBanner` is set).
    float fittedAspect(Vec2 size) const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
