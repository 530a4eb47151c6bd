#include "platform/ui/ui_text.h"

namespace platform {

std::string drawableText(std::string_view text) {
    std::size_t codePoints = 0;
    std::size_t lines = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' && ++lines > kMaxDrawnLines) break;
        if (++codePoints > kMaxDrawnCodePoints) break;
        // A lead byte says how long its sequence is; a stray byte counts as one, and a sequence
        // that runs past the end is left out whole.
        const std::size_t length = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
        if (i + length > text.size()) break;
        i += length;
    }
    return std::string(text.substr(0, i));
}

}  // namespace platform
