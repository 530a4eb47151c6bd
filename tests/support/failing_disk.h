#pragma once
// The game's background store over a disk that fails when a test says so. The store is the real
// `BackgroundSettingsStore`; only its file side is a stand-in: an in-memory store whose commits
// can be held back (the writes stay pending, as on a slow disk) and refused, all of them or those
// that touch given keys, as a full disk refuses them. What the game sees is what a real failure
// at commit time gives: the write was taken, and a frame or two later its outcome says failed and
// the store reads the old value again.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/background_settings_store.h"
#include "platform/storage/settings_file.h"
#include "platform/storage/settings_store.h"

class FailingDisk {
  public:
    FailingDisk() {
        auto file = std::make_unique<File>(control_);
        File& side = *file;
        store_ = std::make_unique<platform::BackgroundSettingsStore>(std::move(file), side);
    }
    /// Lets a held commit go before the store stops (its writer commits what is left).
    ~FailingDisk() { release(); }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    platform::SettingsStore& store() { return *store_; }

    /// Commits wait until `release`: every write made meanwhile stays pending.
    void hold() {
        std::lock_guard lock(control_->mutex);
        control_->held = true;
    }
    void release() {
        {
            std::lock_guard lock(control_->mutex);
            control_->held = false;
        }
        control_->changed.notify_all();
    }
    /// From now on every commit fails (or none, with false).
    void failAll(bool on) {
        std::lock_guard lock(control_->mutex);
        control_->failAll = on;
    }
    /// From now on a commit that writes `key` fails.
    void failKey(std::string key) {
        std::lock_guard lock(control_->mutex);
        control_->failingKeys.insert(std::move(key));
    }
    /// From now on commits that write `key` go through again.
    void allowKey(const std::string& key) {
        std::lock_guard lock(control_->mutex);
        control_->failingKeys.erase(key);
    }
    /// Lets every held write reach the disk and waits for its outcome.
    void settle() {
        release();
        store_->flush();
    }
    /// How many commits were refused so far.
    int refused() {
        std::lock_guard lock(control_->mutex);
        return control_->refused;
    }

    /// Settles the store's outcomes at the start of every frame, as the engine does for its own.
    struct Outcomes : platform::System {
        platform::SettingsStore* store = nullptr;
        void beginFrame(platform::World&) override { store->collectOutcomes(); }
    };

  private:
    struct Control {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool failAll = false;
        std::set<std::string, std::less<>> failingKeys;
        int refused = 0;
    };

    /// The file side: a store in memory, committing through `Control`.
    class File : public platform::SettingsStore, public platform::SettingsFile {
      public:
        explicit File(std::shared_ptr<Control> control)
            : control_(std::move(control)),
              real_(platform::SettingsStore::open(":memory:")),
              file_(dynamic_cast<platform::SettingsFile&>(*real_)) {}

        bool hasKey(std::string_view key) const override { return real_->hasKey(key); }
        std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
            return real_->getInt(key, fallback);
        }
        std::string getString(std::string_view key, std::string_view fallback) const override {
            return real_->getString(key, fallback);
        }
        bool setInt(std::string_view key, std::int32_t value) override {
            return real_->setInt(key, value);
        }
        bool setString(std::string_view key, std::string_view value) override {
            return real_->setString(key, value);
        }
        bool deleteKey(std::string_view key) override { return real_->deleteKey(key); }
        platform::WriteOutcome lastWrite() const override { return real_->lastWrite(); }

        bool writable() const override { return true; }
        platform::SettingsValues readAll() const override { return file_.readAll(); }
        bool commit(const std::vector<platform::SettingsChange>& changes) override {
            std::unique_lock lock(control_->mutex);
            control_->changed.wait(lock, [&] { return !control_->held; });
            bool refuse = control_->failAll;
            for (const platform::SettingsChange& c : changes)
                refuse = refuse || control_->failingKeys.count(c.key) > 0;
            if (refuse) {
                ++control_->refused;
                platform::log::error("Settings", "commit refused: the disk is full");
                return false;
            }
            lock.unlock();
            return file_.commit(changes);
        }

      private:
        std::shared_ptr<Control> control_;
        std::unique_ptr<platform::SettingsStore> real_;
        platform::SettingsFile& file_;
    };

    std::shared_ptr<Control> control_ = std::make_shared<Control>();
    std::unique_ptr<platform::SettingsStore> store_;
};
