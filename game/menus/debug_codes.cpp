/*
 * Matches typed text against words set at build time and reads the number that follows.
 * `selection` and `showcase` share one parser and differ only in word and range.
 */
#include "game/menus/debug_codes.h"

#ifndef ARENA_CODE_PROGRESS
#define ARENA_CODE_PROGRESS ""
#endif
#ifndef ARENA_CODE_GOLD
#define ARENA_CODE_GOLD ""
#endif
#ifndef ARENA_CODE_SELECTION
#define ARENA_CODE_SELECTION ""
#endif
#ifndef ARENA_CODE_SHOWCASE
#define ARENA_CODE_SHOWCASE ""
#endif

namespace {

/// The number written after `word` in `text`: decimal, no sign, no leading zero, at most `max`.
std::optional<int> numberAfter(const std::string& word, const std::string& text, int min, int max) {
    // Text equal to the word alone is refused too, since at least one digit must follow.
    if (word.empty() || text.size() <= word.size() || text.compare(0, word.size(), word) != 0)
        return std::nullopt;
    const std::string digits = text.substr(word.size());
    // Two digits at most keeps `n` below 100, so it cannot overflow. "0" passes here, while "07"
    // does not.
    if (digits.size() > 2 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "22", `n` goes 2, then 2 * 10 + 2 = 22, the highest selection; "23" parses but fails
        // the range check.
        n = n * 10 + (c - '0');
    }
    if (n < min || n > max) return std::nullopt;
    return n;
}

}  // namespace

DebugCodes DebugCodes::builtIn() {
    return {ARENA_CODE_PROGRESS, ARENA_CODE_GOLD, ARENA_CODE_SELECTION, ARENA_CODE_SHOWCASE};
}

std::optional<int> DebugCodes::selection(const std::string& text) const {
    return numberAfter(selectionWord, text, 0, kMaxSelection);
}

std::optional<int> DebugCodes::showcase(const std::string& text) const {
    return numberAfter(showcaseWord, text, 1, kShowcases);
}
