// libFuzzer target of the native-ad data parser: whatever the host sends, parsing ends with a
// value, and what it accepts reads back the same once written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/services/ads/native_ad_data.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const NativeAdData parsed = NativeAdData::parse(text);
    if (!parsed.ok()) {
        check(parsed.error == NativeAdData::Error::TooLong || parsed.badRecord <= size);
        return 0;
    }
    std::string written;
    for (const auto& [key, value] : parsed.values) {
        check(!key.empty());
        check(key.find_first_of(";,") == std::string::npos);
        check(value.find_first_of(";,") == std::string::npos);
        check(parsed.find(key) == std::string_view(value));
        if (isPictureAddress(value)) check(value.size() >= 4);
        written += key + "," + value + ";";
    }
    const NativeAdData again = NativeAdData::parse(written);
    check(again.ok());
    check(again.values == parsed.values);
    return 0;
}
