#pragma once
// A screen image: a colour with opacity, an optional sprite and a fill amount.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/sprite.h"

namespace platform {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class UiImage : public Component {
  public:
    UiImage() = default;
    explicit UiImage(Vec4 c) : color(c) {}
    Vec4 color{1.0f};
    SpritePtr sprite;
    FillMethod fill = FillMethod::None;
    /// 0 to 1; only drawn partly when `fill` is not None.
    float fillAmount = 1.0f;
    /// Rounded corners, in reference units (0: square).
    float cornerRadius = 0.0f;
    /// Takes pointer presses (blocks what lies under it, the world included).
    bool raycastTarget = true;
};

}  // namespace platform
