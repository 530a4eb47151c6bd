#pragma once
// Keeps a screen element on a point of the world as the main camera shows it. A caption or panel
// that belongs to a spot of a 3D stage (a board under the screen UI) then stays on that spot at
// every window shape, where an anchor to a window edge would slide it off the stage on windows
// wider or narrower than the reference.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class UiWorldPin : public Component {
  public:
    /// The world point the element's pivot sits on.
    Vec3 point{0.0f};
    /// Where the point lies near the window's edge, the element still keeps this far inside its
    /// parent's area (canvas units); negative: it follows the point anywhere.
    float edgeMargin = -1.0f;

  protected:
    void start() override { place(); }
    void update() override { place(); }

  private:
    // Anchors the element at its parent's top left corner, at the point's canvas position. A
    // point behind the camera, or no camera, leaves the element where it is.
    void place();
};

}  // namespace platform
