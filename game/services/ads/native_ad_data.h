#pragma once
// The native-ad data text that the host sends for a self-rendered ad: records separated by ";",
// each a key and a value separated by "," (further fields ignored); records with an empty key
// are skipped. The text comes from outside the game and is treated as hostile: every outcome is
// a value, never a crash.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Longest data text parsed, bytes; a longer one is refused whole.
inline constexpr std::size_t kMaxNativeAdData = 64 * 1024;

struct NativeAdData {
    enum class Error { None, RecordWithoutComma, RepeatedKey, TooLong };

    /// Key to value; ordered, so that logs and tests read the same every run.
    std::map<std::string, std::string, std::less<>> values;
    /// Why parsing stopped; the records before the bad one are in `values`.
    Error error = Error::None;
    /// Index of the record that stopped the parse.
    std::size_t badRecord = 0;

    bool ok() const { return error == Error::None; }
    /// The value of `key`, or nullopt when the data lacks it.
    std::optional<std::string_view> find(std::string_view key) const;

    static NativeAdData parse(std::string_view text);
};

/// A picture address: non-empty and ending in ".jpg" or ".png", exactly (case-sensitive), with
/// no query or fragment that could supply that ending.
bool isPictureAddress(std::string_view address);
