/*
 * Moves replay encoding and disk writes onto one worker thread fed by a queue. Callers push under
 * `mutex_` and signal `wake_`; the worker takes the front entry, writes it without the lock, then
 * updates the counters and signals `idle_` once the queue has run dry. The mutex guards the queue,
 * both flags and both counters, while `folder_` stays unchanged after construction and is read
 * without it.
 */
#include "game/common/replay_store.h"

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace fs = std::filesystem;

std::string replayFolder(const std::string& dataDir) {
    return (fs::path(dataDir) / "replays").string();
}

ReplayStore::ReplayStore(std::string folder) : folder_(std::move(folder)) {
    thread_ = std::thread([this] { run(); });
}

ReplayStore::~ReplayStore() {
    {
        // Setting the flag under the mutex keeps the worker from checking its condition and
        // falling asleep between the change and the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::string ReplayStore::path(int n) const {
    return (fs::path(folder_) / ("last-" + std::to_string(n) + ".replay")).string();
}

void ReplayStore::add(Replay replay) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(replay));
    }
    wake_.notify_one();
}

void ReplayStore::flush() {
    std::unique_lock lock(mutex_);
    // `busy_` matters because the worker pops an entry before writing it: an empty queue alone
    // could still mean a file in progress.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::uint64_t ReplayStore::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::uint64_t ReplayStore::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void ReplayStore::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        Replay replay = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Released during encoding and disk work, so `add()` and the counters do not wait for the
        // file.
        lock.unlock();
        const bool ok = write(encodeReplay(replay));
        lock.lock();
        busy_ = false;
        ++(ok ? written_ : failed_);
        if (queue_.empty()) idle_.notify_all();
    }
}

bool ReplayStore::write(const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The new file is complete on disk before any old one moves, so a crash mid-way loses at
    // most the oldest replay, never leaves a half-written newest one.
    const fs::path fresh = fs::path(folder_) / "next.replay.tmp";
    {
        std::ofstream f(fresh, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f) {
            platform::log::warn("Replay", "could not write {}", fresh.string());
            fs::remove(fresh, ec);
            return false;
        }
    }
    // Frees the highest number, so the shift below starts with an empty place.
    fs::remove(path(kKept), ec);
    // Runs from high to low so each target is already vacated: 9 moves to 10, then 8 to 9, down to
    // 1 to 2. Counting upwards would overwrite files not yet moved.
    for (int n = kKept - 1; n >= 1; --n)
        if (fs::exists(path(n), ec)) fs::rename(path(n), path(n + 1), ec);
    fs::rename(fresh, path(1), ec);
    if (ec) {
        platform::log::warn("Replay", "could not keep {}: {}", path(1), ec.message());
        return false;
    }
    return true;
}
