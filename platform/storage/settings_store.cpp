// Interim in-memory store; replaced by the SQLite store.
#include "platform/storage/settings_store.h"

#include <cstdlib>
#include <map>

namespace platform {

namespace {
class MemoryStore : public SettingsStore {
public:
    bool hasKey(std::string_view key) const override {
        return ints_.count(std::string(key)) || strings_.count(std::string(key));
    }
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        auto it = ints_.find(std::string(key));
        return it == ints_.end() ? fallback : it->second;
    }
    std::string getString(std::string_view key, std::string_view fallback) const override {
        auto it = strings_.find(std::string(key));
        return it == strings_.end() ? std::string(fallback) : it->second;
    }
    bool setInt(std::string_view key, std::int32_t value) override {
        ints_[std::string(key)] = value;
        return true;
    }
    bool setString(std::string_view key, std::string_view value) override {
        strings_[std::string(key)] = std::string(value);
        return true;
    }
    bool deleteKey(std::string_view key) override {
        ints_.erase(std::string(key));
        strings_.erase(std::string(key));
        return true;
    }

private:
    std::map<std::string, std::int32_t> ints_;
    std::map<std::string, std::string> strings_;
};
}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string&) {
    return std::make_unique<MemoryStore>();
}

std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/arena";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/arena";
    return "arena-data";
}

}  // namespace platform
