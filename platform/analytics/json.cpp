/*
 * Builds JSON text by appending to the caller's string, so nested pieces share one buffer. The
 * params function writes the outer array and passes each key to appendString and each value to
 * appendValue, which turns to appendString for text. No state is kept between calls, and the
 * append functions leave what the string already holds in front.
 */
#include "platform/analytics/json.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace platform::json {

namespace {

/// Length of the valid UTF-8 sequence at `s[i]`, or 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    // The bounds test comes first, so a sequence cut off by the end of the text is invalid and
    // nothing past it is read.
    const auto cont = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 are left out: they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && b(1) > 0x9F) return 0;  // UTF-16 surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
        if (c == 0xF4 && b(1) > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            default:
                break;
        }
        // The cast keeps bytes from 0x80 up out of this branch where char is signed.
        if (static_cast<unsigned char>(c) < 0x20) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
            ++i;
            continue;
        }
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            // Only one byte is skipped, so E2 82 followed by 'A' gives two replacements and the
            // 'A' survives.
            out += "\\ufffd";
            ++i;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    out += '"';
}

void appendValue(std::string& out, const AnalyticsValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        out += fmt::format("{}", *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d)) {
            out += "null";
            return;
        }
        // Shortest text that reads back as the same double.
        std::string text = fmt::format("{}", *d);
        // A whole value such as 3.0 can print as 3 and gains ".0"; 1e+20 already has its exponent
        // and stays.
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        out += text;
    } else if (const auto* b = std::get_if<bool>(&value)) {
        out += *b ? "true" : "false";
    } else {
        appendString(out, std::get<std::string>(value));
    }
}

std::string params(const AnalyticsParams& params) {
    std::string out = "[";
    for (const auto& [key, value] : params) {
        // Before the first pair the string holds just the opening bracket, so a longer one needs a
        // comma.
        if (out.size() > 1) out += ',';
        out += '[';
        appendString(out, key);
        out += ',';
        appendValue(out, value);
        out += ']';
    }
    out += ']';
    return out;
}

}  // namespace platform::json
