#pragma once
// Web downloads: HTTP(S) GETs driven by libcurl's multi interface, polled once per frame on the
// main thread, so no game code ever sees another thread. Plain http to this machine's loopback
// address (the desktop host's ad pictures) is spoken directly instead, without the library. Each
// download has a time limit and a size limit; only http:// and https:// are spoken, redirects
// included.
//
// A world service (`world.service<Downloads>()`) and a system of the frame: results become
// visible at the start of a frame, never inside the call that began the download.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace platform {

struct DownloadLimits {
    /// Whole transfer, connection included, in milliseconds of real time.
    long timeoutMs = 10000;
    /// Largest body accepted, bytes.
    std::size_t maxBytes = 4u << 20;
    /// Redirects followed (each to http or https only).
    long maxRedirects = 3;
};

/// One download: pending until the frame that sees it finish, then done or failed for good.
class Download {
  public:
    enum class State { Pending, Done, Failed };

    State state() const { return state_; }
    bool finished() const { return state_ != State::Pending; }
    bool ok() const { return state_ == State::Done; }
    const std::string& url() const { return url_; }
    /// The body; empty unless `ok()`.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    /// Why it failed, for the log; empty unless failed.
    const std::string& error() const { return error_; }
    /// The HTTP status of the last response, 0 when none came.
    long status() const { return status_; }

  private:
    friend class Downloads;
    std::string url_;
    State state_ = State::Pending;
    std::vector<std::uint8_t> bytes_;
    std::string error_;
    long status_ = 0;
    std::size_t maxBytes_ = 0;
    bool tooLarge_ = false;
};

using DownloadPtr = std::shared_ptr<const Download>;

class Downloads : public System {
  public:
    /// Transfers running at once; later ones wait their turn, so that a flood of requests costs
    /// no more memory or connections than this many.
    static constexpr std::size_t kMaxRunning = 4;
    /// Downloads waiting for their turn; beyond this a request fails at once.
    static constexpr std::size_t kMaxWaiting = 32;

    Downloads();
    ~Downloads() override;
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    /// Begins a GET of `url`. Never null: an address that is not http(s), or that carries a user
    /// name or password, comes back failed at once, as does a request beyond `kMaxWaiting`.
    /// Dropping every handle of a running download does not stop it (`cancelAll` does); a
    /// waiting one whose handles are all gone is never started.
    DownloadPtr get(const std::string& url, const DownloadLimits& limits = {});
    /// Downloads not finished yet: running and waiting.
    std::size_t active() const;
    /// Downloads whose transfer is under way (at most `kMaxRunning`).
    std::size_t running() const { return transfers_.size(); }
    /// Stops every running download; each ends failed.
    void cancelAll();

    /// Moves the transfers on without blocking and finishes those that are done.
    void poll();
    void beginFrame(World&) override { poll(); }
    /// Blocks up to `ms` milliseconds for network activity (tests and tools; never the game).
    void waitForActivity(int ms);

  private:
    struct Transfer;
    /// Prepares `t` for the web library; why not, when it cannot be.
    std::string setUpWeb(Transfer& t, const std::string& url);
    bool start(Transfer& t);
    void finish(Transfer& t, bool ok, std::string error);
    /// Takes a loopback transfer to where its redirect points, or ends it.
    void follow(Transfer& t);
    void pollDirect();
    void pollWeb();
    /// Starts waiting transfers while there is room.
    void startWaiting();

    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::deque<std::unique_ptr<Transfer>> waiting_;
};

/// Whether `url` starts with "http://" or "https://" (case-insensitive scheme).
bool isWebAddress(const std::string& url);

/// `url` as it may appear in a log: without any user name or password, at most 200 bytes.
std::string addressForLog(const std::string& url);

}  // namespace platform
