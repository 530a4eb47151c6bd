#pragma once
// The root of a screen UI ("Canvas"): its children draw over the world, later siblings over
// earlier.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Canvas : public Component {
  public:
    Vec2 referenceSize{1280.0f, 720.0f};
    /// Canvases with a higher order draw over lower ones (ad overlays over the game).
    int sortingOrder = 0;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
