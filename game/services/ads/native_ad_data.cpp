/*
 * Splits a delimited text into a key-to-value map and stops at the first bad record, noting the
 * reason in the returned object. Lookups then read that map, and a separate check judges whether a
 * value names a picture.
 */
#include "game/services/ads/native_ad_data.h"

std::optional<std::string_view> NativeAdData::find(std::string_view key) const {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    // The view points into the map's own string, so it must not outlive this object.
    return std::string_view(it->second);
}

NativeAdData NativeAdData::parse(std::string_view text) {
    NativeAdData data;
    if (text.size() > kMaxNativeAdData) {
        data.error = Error::TooLong;
        return data;
    }
    std::size_t index = 0;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(';', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view record = text.substr(begin, end - begin);
        const std::size_t comma = record.find(',');
        // Without a comma the key is the whole record: "abc" is refused below, while "" and ",x"
        // give an empty key and are skipped.
        const std::string_view key = record.substr(0, comma);
        if (!key.empty()) {
            if (comma == std::string_view::npos) {
                data.error = Error::RecordWithoutComma;
                data.badRecord = index;
                return data;
            }
            std::string_view value = record.substr(comma + 1);
            value = value.substr(0, value.find(','));  // further fields are ignored
            if (!data.values.emplace(std::string(key), std::string(value)).second) {
                data.error = Error::RepeatedKey;
                data.badRecord = index;
                return data;
            }
        }
        // Skipped records count too: in "a,1;;b" the bad record has index 2.
        ++index;
        if (end == text.size()) break;
        begin = end + 1;
    }
    return data;
}

bool isPictureAddress(std::string_view address) {
    // The ending belongs to the path: "a.php?f=.png" ends in ".png" but names no picture.
    if (address.find_first_of("?#") != std::string_view::npos) return false;
    return address.ends_with(".jpg") || address.ends_with(".png");
}
