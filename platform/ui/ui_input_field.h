#pragma once
// A one-line text entry with a character limit and change / end-of-edit notices.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_text.h"

namespace platform {

class UiInputField : public Component {
  public:
    /// Current text (UTF-8).
    const std::string& text() const { return text_; }
    /// Sets the text, cut to `characterLimit` code points, and sends the change notice.
    void setText(const std::string& t);
    /// 0: no limit. Counted in code points, so a Chinese character counts as one.
    int characterLimit = 0;
    std::string placeholder;
    /// How the text is drawn inside the field's rectangle (reference units for the size).
    float fontSize = 28.0f;
    Vec4 textColor{0.1f, 0.1f, 0.1f, 1.0f};
    Vec4 placeholderColor{0.5f, 0.5f, 0.5f, 1.0f};
    TextAlign align = TextAlign::Left;
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    bool focused() const { return focused_; }
    void focus() { focused_ = true; }
    /// Ends the edit: the end-of-edit notice with the current text.
    void endEdit();
    /// Typing: appends text (SDL text input on the desktop), within the limit.
    void type(const std::string& utf8);
    void backspace();

  private:
    std::string text_;
    bool focused_ = false;
};

/// Number of UTF-8 code points (invalid bytes count one each).
std::size_t utf8Length(const std::string& s);
/// The first `n` code points of `s` (never splits a sequence).
std::string utf8Prefix(const std::string& s, std::size_t n);

}  // namespace platform
