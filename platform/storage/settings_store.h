#pragma once
// The stored settings: 32-bit integers and strings under text keys, kept across runs.
// An absent key reads 0 or the empty string. A write is read back at once; it is committed in the
// call (`open`) or by a writer thread that the frame never waits for (`openInBackground`).
//
// One key holds one value: a write of either kind replaces whatever the key held before, and a
// read of the other kind finds nothing and returns its fallback (an integer written under "Gold"
// reads as the fallback string through `getString`). Keys are case-sensitive.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storage/data_folder.h"

namespace platform {

/// What became of one write: saved once it is committed to the file (it then survives a kill of
/// the process), failed when it could not be. A store that commits in the call settles it at once;
/// a background store settles it when the game's thread takes in its writer's results, which it
/// does every frame and at every call of the store.
class WriteOutcome {
  public:
    enum class State { Pending, Saved, Failed };
    /// No write: failed.
    WriteOutcome() = default;
    static WriteOutcome settled(bool saved);
    explicit WriteOutcome(std::shared_ptr<const State> state) : state_(std::move(state)) {}

    State state() const { return state_ ? *state_ : State::Failed; }
    bool pending() const { return state() == State::Pending; }
    bool saved() const { return state() == State::Saved; }
    bool failed() const { return state() == State::Failed; }

  private:
    std::shared_ptr<const State> state_;
};

/// How a store came out of opening it.
struct SettingsOpenReport {
    enum class Mode {
        Saving,    // reads and writes
        ReadOnly,  // what the file holds reads back; every write fails
        NotSaving  // nothing could be read: every read gives its fallback, every write fails
    };
    Mode mode = Mode::Saving;
    /// Why the store does not save (empty while saving).
    std::string reason;
    /// A damaged or foreign file (or a link) was moved aside before the fresh store started.
    bool movedAside = false;
};

class SettingsStore {
  public:
    /// Opens the store in `path` (a file; ":memory:" keeps it in memory). A file that is not a
    /// readable store is moved aside with a log line and a fresh store is started. A store that
    /// cannot be opened for a reason that is not damage (a full disk, no permission, a lock) is
    /// left in place and read from a snapshot, so the progress still shows; every write then
    /// fails. A link in place of the file is never followed: it is moved aside like damage.
    /// `report` (optional) says how the store came out.
    static std::unique_ptr<SettingsStore> open(const std::string& path,
                                               SettingsOpenReport* report = nullptr);
    /// Opens `path` for reading only, from a snapshot taken now: a second copy of the game shows
    /// the progress that the first one owns, and writes nothing. Never moves the file.
    static std::unique_ptr<SettingsStore> openReadOnly(const std::string& path,
                                                       SettingsOpenReport* report = nullptr);
    /// A store that has nowhere to keep anything: every read gives its fallback, every write
    /// fails (with one log line naming `why`).
    static std::unique_ptr<SettingsStore> notSaving(const std::string& why);
    /// The same store, with its writes committed by a writer thread: a write returns at once and
    /// reads see it at once; what is pending when the writer gets to it goes in one transaction.
    static std::unique_ptr<SettingsStore> openInBackground(const std::string& path,
                                                           SettingsOpenReport* report = nullptr);
    virtual ~SettingsStore() = default;

    /// Whether the key holds a value of either kind.
    virtual bool hasKey(std::string_view key) const = 0;
    /// The integer under `key`; `fallback` when absent or holding a string.
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    /// The string under `key`; `fallback` when absent or holding an integer.
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
    /// False (with a log line) when the write could not be committed; the value is then not stored.
    /// A background store returns true once it has taken the write; `lastWrite()` tells later
    /// whether it was committed, and if not, reads answer what the file holds again.
    virtual bool setInt(std::string_view key, std::int32_t value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;
    /// Removes the key's value; false when that could not be committed.
    virtual bool deleteKey(std::string_view key) = 0;

    /// The outcome of the last write made through this store.
    virtual WriteOutcome lastWrite() const = 0;
    /// Takes in what a background writer has finished, settling outcomes; the engine calls it
    /// every frame. Nothing to do for a store that commits in the call.
    virtual void collectOutcomes() {}
    /// Waits until every write made so far is settled (shutdown, tests); false when any write
    /// settled by this wait failed.
    virtual bool flush() { return true; }
};

}  // namespace platform
