#pragma once
// A screen text (Chinese and Latin).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

/// The most of any text that is ever drawn: code points, and lines. A longer text is cut there,
/// so that no string, wherever it came from, costs more than a bounded picture to draw.
inline constexpr std::size_t kMaxDrawnCodePoints = 1024;
inline constexpr std::size_t kMaxDrawnLines = 64;

/// `text` cut to the drawn limits (whole UTF-8 sequences only); reads no further than them.
std::string drawableText(std::string_view text);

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
