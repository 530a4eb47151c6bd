#pragma once
// A button: fires its bound operation when a press that began on it is released over it.

#include <functional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/sprite.h"

namespace platform {

class UiButton : public Component {
  public:
    std::function<void()> onClick;
    bool interactable = true;
    /// Tints applied to the button's image in each state.
    Vec4 normalTint{1.0f};
    Vec4 highlightedTint{0.95f, 0.95f, 0.95f, 1.0f};
    Vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.5f};
    /// Optional sprites swapped in for the highlighted, pressed and disabled looks.
    SpritePtr highlightedSprite;
    SpritePtr pressedSprite;
    SpritePtr disabledSprite;

    /// Fires the bound operation as a finished press would (tests; the UI system calls it too).
    void click() {
        if (interactable && isActiveAndEnabled() && onClick) onClick();
    }
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }

  private:
    friend class Input;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace platform
