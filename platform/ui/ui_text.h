#pragma once
// A screen text (Chinese and Latin).

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

class UiText : public Component {
  public:
    UiText() = default;
    explicit UiText(std::string t, float s = 28.0f) : text(std::move(t)), fontSize(s) {}
    std::string text;
    /// Font family; empty: the default face (Latin and Chinese).
    std::string font;
    /// Line height in canvas reference units.
    float fontSize = 28.0f;
    Vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    bool outline = false;
};

}  // namespace platform
