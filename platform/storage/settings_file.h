#pragma once
// The file side of the stored settings, as the background writer uses it: everything it holds,
// and a group of changes committed in one transaction. Internal to platform/storage.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

using SettingsValue = std::variant<std::int32_t, std::string>;
using SettingsValues = std::map<std::string, SettingsValue, std::less<>>;

/// One write: a new value for `key`, or its removal.
struct SettingsChange {
    std::string key;
    std::optional<SettingsValue> value;
};

class SettingsFile {
  public:
    virtual ~SettingsFile() = default;
    /// Open, and not read-only: a write has a chance to be committed.
    virtual bool writable() const = 0;
    /// Every key with its value.
    virtual SettingsValues readAll() const = 0;
    /// Commits every change or none (with a log line); false when none was committed.
    virtual bool commit(const std::vector<SettingsChange>& changes) = 0;
};

}  // namespace platform
