#pragma once
// A text in the world that faces the camera (nicknames, levels over creatures).

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class WorldLabel : public Component {
  public:
    std::string text;
    Vec4 color{1.0f};
    /// Height of a line in world units.
    float size = 0.6f;
    /// A higher order draws later, over lower orders.
    int sortingOrder = 0;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
