/*
 * Edits a one-line UTF-8 text by whole code points. Typing and backspace build a new string and
 * hand it to `setText`, so the limit and the change notice apply to both.
 */
#include "platform/ui/ui_input_field.h"

namespace platform {

namespace {
std::size_t sequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}
}  // namespace

std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(s[i]));
        // A sequence that would run past the end advances one byte, so `i` never passes the size:
        // "a" followed by a lone 0xE4 counts as 2.
        i += (i + len <= s.size()) ? len : 1;
    }
    return n;
}

std::string utf8Prefix(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(s[i]));
        i += (i + len <= s.size()) ? len : 1;
    }
    return s.substr(0, i);
}

void UiInputField::setText(const std::string& t) {
    std::string cut = characterLimit > 0 ? utf8Prefix(t, std::size_t(characterLimit)) : t;
    // Compared after the cut, so typing into a field already at its limit sends no notice.
    if (cut == text_) return;
    text_ = std::move(cut);
    if (onValueChanged) onValueChanged(text_);
}

void UiInputField::endEdit() {
    focused_ = false;
    if (onEndEdit) onEndEdit(text_);
}

void UiInputField::type(const std::string& utf8) {
    setText(text_ + utf8);
}

void UiInputField::backspace() {
    if (text_.empty()) return;
    const std::size_t n = utf8Length(text_);
    setText(utf8Prefix(text_, n - 1));
}

}  // namespace platform
