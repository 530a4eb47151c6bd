// The stored settings under arbitrary keys and values: any bytes (NUL and invalid UTF-8
// included) and any integer round trip exactly, a key holds one value of one kind, and what SQL
// means in a key or value stays data.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/core/log.h"
#include "platform/storage/settings_store.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "settings values: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::log::setConsoleLevel(platform::LogLevel::Error);
    // One store for the whole run, as a game keeps one: earlier inputs' keys stay around it.
    static const std::unique_ptr<platform::SettingsStore> store =
        platform::SettingsStore::open(":memory:");
    FuzzedDataProvider in(data, size);
    std::map<std::string, std::variant<std::monostate, std::int32_t, std::string>> model;
    while (in.remaining_bytes() > 0) {
        const int op = in.ConsumeIntegralInRange<int>(0, 2);
        const std::string key = in.ConsumeRandomLengthString(64);
        if (op == 0) {
            const std::string value = in.ConsumeRandomLengthString(8192);
            check(store->setString(key, value), "a string write failed");
            model[key] = value;
        } else if (op == 1) {
            const auto value = in.ConsumeIntegral<std::int32_t>();
            check(store->setInt(key, value), "an integer write failed");
            model[key] = value;
        } else {
            check(store->deleteKey(key), "a deletion failed");
            model[key] = std::monostate{};
        }
    }
    for (const auto& [key, want] : model) {
        const std::string noText = "\x01\x02no text";
        constexpr std::int32_t kNoInt = 0x5A5A5A5A;
        const std::string text = store->getString(key, noText);
        const std::int32_t number = store->getInt(key, kNoInt);
        if (const auto* s = std::get_if<std::string>(&want)) {
            check(text == *s, "a string did not read back as written");
            check(number == kNoInt, "a string read as an integer");
        } else if (const auto* i = std::get_if<std::int32_t>(&want)) {
            check(number == *i, "an integer did not read back as written");
            check(text == noText, "an integer read as a string");
        } else {
            check(!store->hasKey(key) && text == noText && number == kNoInt,
                  "a deleted key still holds a value");
        }
    }
    return 0;
}
