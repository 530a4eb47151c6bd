#pragma once
// Stored settings whose writes never wait for the disk: the game's thread reads and writes a copy
// in memory, and a writer thread commits what is pending in one transaction at a time. A write
// is saved (it survives a kill) only once its outcome says so; one that fails is undone in the
// copy, so reads answer what the file holds.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/storage/settings_file.h"
#include "platform/storage/settings_store.h"

namespace platform {

class BackgroundSettingsStore : public SettingsStore {
  public:
    /// Takes over `store`; `file` is the same object's file side, used only by the writer.
    BackgroundSettingsStore(std::unique_ptr<SettingsStore> store, SettingsFile& file);
    /// Commits everything still pending, then stops the writer.
    ~BackgroundSettingsStore() override;
    BackgroundSettingsStore(const BackgroundSettingsStore&) = delete;
    BackgroundSettingsStore& operator=(const BackgroundSettingsStore&) = delete;

    bool hasKey(std::string_view key) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override;
    std::string getString(std::string_view key, std::string_view fallback) const override;
    bool setInt(std::string_view key, std::int32_t value) override;
    bool setString(std::string_view key, std::string_view value) override;
    bool deleteKey(std::string_view key) override;
    WriteOutcome lastWrite() const override { return last_; }
    void collectOutcomes() override;
    bool flush() override;

  private:
    using State = WriteOutcome::State;
    struct Job {
        std::uint64_t serial;
        SettingsChange change;
    };
    /// One transaction of the writer: writes `first` to `last`, and on failure what the file
    /// still holds for each key they touched.
    struct Batch {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        bool saved = false;
        std::vector<SettingsChange> fileValues;
    };

    bool write(SettingsChange change);
    /// Takes in the writer's finished transactions: outcomes settle, failed writes are undone.
    void settle() const;
    void writerLoop();

    // The game's thread.
    mutable SettingsValues values_;
    mutable std::map<std::string, std::uint64_t, std::less<>> lastWriteOf_;  // serial per key
    mutable std::deque<std::pair<std::uint64_t, std::shared_ptr<State>>> unsettled_;
    mutable std::uint64_t lastFailed_ = 0;  // serial of the last write that failed
    std::uint64_t flushedThrough_ = 0;
    std::uint64_t nextSerial_ = 1;
    WriteOutcome last_;
    bool writable_;

    // Between the threads, under `mutex_`.
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<Job> queue_;
    mutable std::vector<Batch> finished_;
    std::uint64_t settledThrough_ = 0;
    bool stopping_ = false;

    // The writer thread (and construction).
    std::unique_ptr<SettingsStore> store_;
    SettingsFile& file_;
    SettingsValues fileValues_;  // what the file holds
    std::thread writer_;
};

}  // namespace platform
