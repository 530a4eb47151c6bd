#pragma once
// The stored settings: 32-bit integers and strings under text keys, kept across runs.
// An absent key reads 0 or the empty string. Every write is committed before it returns.
//
// One key holds one value: a write of either kind replaces whatever the key held before, and a
// read of the other kind finds nothing and returns its fallback (an integer written under "Gold"
// reads as the fallback string through `getString`). Keys are case-sensitive.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SettingsStore {
  public:
    /// Opens the store in `path` (a file; ":memory:" keeps it in memory). A file that is not a
    /// readable store is moved aside with a log line and a fresh store is started. A store that
    /// cannot be opened at all still answers reads with their fallbacks and fails every write.
    static std::unique_ptr<SettingsStore> open(const std::string& path);
    virtual ~SettingsStore() = default;

    /// Whether the key holds a value of either kind.
    virtual bool hasKey(std::string_view key) const = 0;
    /// The integer under `key`; `fallback` when absent or holding a string.
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    /// The string under `key`; `fallback` when absent or holding an integer.
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
    /// False (with a log line) when the write could not be committed; the value is then not stored.
    virtual bool setInt(std::string_view key, std::int32_t value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;
    /// Removes the key's value; false when that could not be committed.
    virtual bool deleteKey(std::string_view key) = 0;
};

/// The folder for the game's files: `$XDG_DATA_HOME/arena`, else `~/.local/share/arena`.
std::string defaultDataDir();

/// Creates `dir` and its missing parents; true when the folder exists afterwards (log line if not).
bool ensureDataDir(const std::string& dir);

}  // namespace platform
