#pragma once
// The replay folder: the last rounds as `last-1.replay` (the newest) to `last-10.replay`. Files are
// written by a thread of their own, so that a frame never waits for the disk; a new round moves
// the older files one number up and the eleventh falls away.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "game/common/replay_file.h"

class ReplayStore {
  public:
    /// How many rounds are kept.
    static constexpr int kKept = 10;

    /// `folder` is made when the first replay is written.
    explicit ReplayStore(std::string folder);
    /// Writes what is still queued, then stops the thread.
    ~ReplayStore();
    ReplayStore(const ReplayStore&) = delete;
    ReplayStore& operator=(const ReplayStore&) = delete;

    /// Queues a replay as the newest; returns at once (it is encoded and written on the thread).
    void add(Replay replay);
    /// Waits until every queued replay is on disk (tests, and before the game exits).
    void flush();
    /// Replays written, and writes that failed (with a log line each).
    std::uint64_t written() const;
    std::uint64_t failed() const;

    const std::string& folder() const { return folder_; }
    /// The path of `last-n.replay`, n from 1 (the newest).
    std::string path(int n) const;

  private:
    void run();
    bool write(const std::string& bytes);

    std::string folder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Replay> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t written_ = 0;
    std::uint64_t failed_ = 0;
    std::thread thread_;
};

/// The replay folder inside a data folder.
std::string replayFolder(const std::string& dataDir);
