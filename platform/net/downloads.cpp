/*
 * Fetches web addresses into memory, by a direct fetch for loopback addresses and through
 * libcurl's multi interface for the rest. `get` checks the address and then starts the transfer or
 * queues it; after that, progress is made only when `poll` is called. Both routes end in `finish`,
 * which records the result in the shared Download. The transfer's own pointer to it is then reset,
 * and `poll` erases the transfers left without one. A loopback transfer redirected elsewhere moves
 * over to libcurl under the same Download.
 */
#include "platform/net/downloads.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string_view>

#include "platform/core/log.h"
#include "platform/net/curl_library.h"
#include "platform/net/loopback_fetch.h"

namespace platform {

namespace {

constexpr const char* kTag = "Download";
constexpr const char* kProtocols = "http,https";

}  // namespace

// Looks at the prefix only; `refusal` has curl parse the whole address before it is used.
bool isWebAddress(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

std::string addressForLog(const std::string& url) {
    std::string out = url;
    // The authority runs from "//" to the next "/", "?" or "#"; user info ends at its last "@".
    if (const std::size_t scheme = out.find("://"); scheme != std::string::npos) {
        const std::size_t from = scheme + 3;
        const std::size_t end = std::min(out.find_first_of("/?#", from), out.size());
        // Searching back from the end of the authority leaves an "@" in the path or query alone.
        // One found before `from` is not user info, which the next test rules out.
        const std::size_t at = out.rfind('@', end == 0 ? 0 : end - 1);
        if (at != std::string::npos && at >= from && at < end) out.erase(from, at + 1 - from);
    }
    return out.substr(0, 200);
}

namespace {

/// Why curl's own reading of `url` refuses it; empty when it may be fetched.
std::string refusal(const CurlLibrary& curl, const std::string& url) {
    CURLU* u = curl.url();
    if (!u) return "no address parser";
    std::string why;
    char* part = nullptr;
    // No flags are given, so curl does not guess a missing scheme.
    if (curl.url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a valid address";
    } else if (curl.url_get(u, CURLUPART_SCHEME, &part, 0) != CURLUE_OK ||
               (std::string_view(part) != "http" && std::string_view(part) != "https")) {
        why = "not an http(s) address";
    } else {
        for (const CURLUPart p : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
            char* v = nullptr;
            const bool present = curl.url_get(u, p, &v, 0) == CURLUE_OK;
            // An absent part leaves `v` null, which curl_free accepts; the same holds for `part`
            // below when parsing failed.
            curl.free(v);
            if (present) why = "an address with user info";
        }
    }
    curl.free(part);
    curl.url_cleanup(u);
    return why;
}

/// The opened library, where a transfer or the multi handle proves it opened.
const CurlLibrary& opened() {
    return *CurlLibrary::get();
}

}  // namespace

// One download on its way, by either route: `easy` is set for libcurl, `direct` and `fetch` for
// loopback. curl keeps raw pointers to this object and its error buffer, so it must not move in
// memory; the lists therefore hold it by unique_ptr. A null `download` marks it as finished.
struct Downloads::Transfer {
    std::shared_ptr<Download> download;
    DownloadLimits limits;
    // Through the web library:
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Or straight to a loopback address, with the time limit and redirects counted here:
    std::optional<LoopbackAddress> direct;
    std::unique_ptr<LoopbackFetch> fetch;
    std::chrono::steady_clock::time_point deadline;
    long redirects = 0;

    // The handle must be out of the multi handle by now; `finish` takes it out.
    ~Transfer() {
        if (easy) opened().easy_cleanup(easy);
    }

    // Checks before appending, so the stored body never exceeds the limit: with 900 bytes held and
    // a limit of 1000, a chunk of 200 is refused whole.
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
        Download& d = *static_cast<Transfer*>(self)->download;
        const std::size_t n = size * count;
        if (d.bytes_.size() + n > d.maxBytes_) {
            d.tooLarge_ = true;
            return 0;  // curl ends the transfer with a write error
        }
        d.bytes_.insert(d.bytes_.end(), data, data + n);
        return n;
    }
};

// libcurl is opened by the first web address asked for that is not on the loopback network,
// not here: most runs fetch nothing from elsewhere.
Downloads::Downloads() = default;

// Transfers go first, because their easy handles must be detached and freed before the multi
// handle they were added to.
Downloads::~Downloads() {
    cancelAll();
    if (multi_) opened().multi_cleanup(static_cast<CURLM*>(multi_));
}

// Prepares the curl handle without starting it; returns the reason for a refusal, or an empty
// string. The multi handle is made once and shared by later transfers.
std::string Downloads::setUpWeb(Transfer& t, const std::string& url) {
    const CurlLibrary* library = CurlLibrary::get();
    if (library && !multi_) multi_ = library->multi_init();
    if (!multi_) return "no download engine";
    const CurlLibrary& curl = *library;
    if (std::string why = refusal(curl, url); !why.empty()) return why;
    t.easy = curl.easy_init();
    if (!t.easy) return "no download handle";
    CURL* e = t.easy;
    const DownloadLimits& limits = t.limits;
    // curl copies this string, so `url` need not outlive the call. The write target, error buffer
    // and private pointer set below are not copied.
    curl.easy_setopt(e, CURLOPT_URL, url.c_str());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols);
    // Redirects are held to the same schemes, so a server cannot send the transfer on to a file or
    // FTP address.
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.timeoutMs);
    // Catches a size announced up front. A body of unknown length is stopped by `write` instead.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // Keeps curl from using signals for timeouts, which would be unsound in a program with several
    // threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A status of 400 or above becomes a failure, so an error page is not delivered as the body.
    curl.easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // what curl can decode; limits apply after
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Lets `pollWeb` get from curl's message back to this transfer.
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    return {};
}

// The result is never null: a refused address comes back as a Download already marked Failed, with
// its reason.
DownloadPtr Downloads::get(const std::string& url, const DownloadLimits& limits) {
    auto download = std::make_shared<Download>();
    download->url_ = url;
    download->maxBytes_ = limits.maxBytes;
    auto refuse = [&](const std::string& why) {
        download->state_ = Download::State::Failed;
        download->error_ = why;
        log::warn(kTag, "{}: {}", why, addressForLog(url));
        return download;
    };
    if (!isWebAddress(url)) return refuse("not an http(s) address");
    auto t = std::make_unique<Transfer>();
    t->download = download;
    t->limits = limits;
    std::string why;
    // Three outcomes: an address for the direct route, a reason to refuse, or neither, which means
    // the web library takes it.
    t->direct = loopbackAddress(url, why);
    if (!t->direct && why.empty()) why = setUpWeb(*t, url);
    if (!why.empty()) return refuse(why);
    if (transfers_.size() >= kMaxRunning && waiting_.size() >= kMaxWaiting)
        return refuse("too many downloads waiting");
    // A queued transfer is already checked and set up, so a bad address fails at once instead of
    // when its turn comes.
    if (transfers_.size() >= kMaxRunning) {
        waiting_.push_back(std::move(t));
        return download;
    }
    if (!start(*t)) return refuse("download not started");
    transfers_.push_back(std::move(t));
    return download;
}

bool Downloads::start(Transfer& t) {
    if (t.direct) {
        t.fetch = std::make_unique<LoopbackFetch>(*t.direct, t.limits.maxBytes);
        // The clock starts here, so time spent in the queue does not count against the limit.
        t.deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(t.limits.timeoutMs);
        return true;
    }
    return opened().multi_add_handle(static_cast<CURLM*>(multi_), t.easy) == CURLM_OK;
}

// Queued downloads count too.
std::size_t Downloads::active() const {
    return transfers_.size() + waiting_.size();
}

void Downloads::startWaiting() {
    while (transfers_.size() < kMaxRunning && !waiting_.empty()) {
        std::unique_ptr<Transfer> t = std::move(waiting_.front());
        waiting_.pop_front();
        // Nobody holds it any more (its ad is gone): it is not fetched at all.
        if (t->download.use_count() == 1) continue;
        // A failed start takes no slot, so the loop goes on to the next in the queue.
        if (!start(*t)) {
            Download& d = *t->download;
            d.state_ = Download::State::Failed;
            d.error_ = "download not started";
            continue;
        }
        transfers_.push_back(std::move(t));
    }
}

// Records the outcome and releases the route's resources, but leaves `t.download` set: callers
// reset it themselves, except `cancelAll`, which drops the whole list.
void Downloads::finish(Transfer& t, bool ok, std::string error) {
    Download& d = *t.download;
    if (t.easy) {
        const CurlLibrary& curl = opened();
        curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &d.status_);
        curl.multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    } else if (t.fetch) {
        d.status_ = t.fetch->status();
        d.tooLarge_ = d.tooLarge_ || t.fetch->tooLarge();
        // Only the direct route needs this move; curl's bytes were put there by `write`.
        if (ok) d.bytes_ = std::move(t.fetch->body());
        t.fetch.reset();
    }
    if (ok) {
        d.state_ = Download::State::Done;
        return;
    }
    d.state_ = Download::State::Failed;
    // Partial data is dropped, so a failed download has no bytes. The size message replaces curl's
    // own, which would only speak of a write error.
    d.bytes_.clear();
    d.bytes_.shrink_to_fit();
    d.error_ = d.tooLarge_ ? "over the size limit" : std::move(error);
    log::warn(kTag, "{} failed: {}", addressForLog(d.url_), d.error_);
}

// Takes a loopback transfer to its next address, which may lie outside the loopback network. With
// a limit of 3, the fourth redirect fails.
void Downloads::follow(Transfer& t) {
    const std::string next = resolveLocation(*t.direct, t.fetch->location());
    auto fail = [&](const std::string& why) {
        finish(t, false, why);
        t.download.reset();
    };
    if (++t.redirects > t.limits.maxRedirects) return fail("too many redirects");
    if (!isWebAddress(next)) return fail("a redirect to an address that is not http(s)");
    std::string why;
    if (std::optional<LoopbackAddress> at = loopbackAddress(next, why)) {
        t.direct = std::move(at);
        // The deadline is left as it was, so the whole chain shares one time limit.
        t.fetch = std::make_unique<LoopbackFetch>(*t.direct, t.limits.maxBytes);
        return;
    }
    if (!why.empty()) return fail(why);
    // Elsewhere: the web library goes the rest of the way, with the time and redirects left.
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(t.deadline - steady_clock::now()).count();
    // At least 1, because curl reads 0 as no limit. With 10000 ms allowed and 4000 spent, curl
    // gets 6000.
    t.limits.timeoutMs = std::max<long>(1, long(left));
    // With 5 allowed and 2 followed, this one included, curl may follow 3 more. The check above
    // keeps this from going below zero; curl takes -1 as unlimited.
    t.limits.maxRedirects -= t.redirects;
    t.fetch.reset();
    // `start` chooses the route by `direct`, so it must be empty before the transfer is handed to
    // curl.
    t.direct.reset();
    if (why = setUpWeb(t, next); !why.empty()) return fail(why);
    if (!start(t)) return fail("download not started");
}

// Ended transfers are only marked here, which keeps the list intact during the loop.
void Downloads::pollDirect() {
    const auto now = std::chrono::steady_clock::now();
    for (auto& t : transfers_) {
        if (!t->fetch) continue;
        switch (t->fetch->poll()) {
            case LoopbackFetch::Step::Running:
                // Tested only while still running, so an answer completed in this very poll counts
                // even if it is late.
                if (now >= t->deadline) {
                    finish(*t, false,
                           "no answer within " + std::to_string(t->limits.timeoutMs) + " ms");
                    t->download.reset();
                }
                break;
            case LoopbackFetch::Step::Done:
                finish(*t, true, {});
                t->download.reset();
                break;
            case LoopbackFetch::Step::Redirect:
                follow(*t);
                break;
            case LoopbackFetch::Step::Failed: {
                // Copied first, as `finish` destroys the fetch that holds the text.
                std::string why = t->fetch->error();
                finish(*t, false, std::move(why));
                t->download.reset();
                break;
            }
        }
    }
}

void Downloads::pollWeb() {
    if (!multi_) return;
    auto* multi = static_cast<CURLM*>(multi_);
    const CurlLibrary& curl = opened();
    int running = 0;
    curl.multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        // Read before `finish`, because removing the handle from the multi handle invalidates the
        // message.
        const CURLcode code = msg->data.result;
        // This code comes from the announced size, before `write` could set the flag.
        if (code == CURLE_FILESIZE_EXCEEDED) t->download->tooLarge_ = true;
        // The buffer holds curl's detailed text when there is one; otherwise the general text for
        // the code is used.
        std::string why = t->errorBuffer[0] ? t->errorBuffer : curl.easy_strerror(code);
        finish(*t, code == CURLE_OK, std::move(why));
        t->download.reset();  // marks it for removal below
    }
}

// The direct route goes first, so a transfer it passes to curl is driven in the same call. Erasing
// ended transfers frees slots, which the second `startWaiting` fills at once.
void Downloads::poll() {
    startWaiting();
    if (transfers_.empty()) return;
    pollDirect();
    pollWeb();
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return !t->download; });
    startWaiting();
}

void Downloads::cancelAll() {
    // `finish` detaches each curl handle from the multi handle before clearing the list frees it.
    // Queued transfers were never added to it, so setting their state is enough.
    for (auto& t : transfers_)
        if (t->download) finish(*t, false, "cancelled");
    transfers_.clear();
    for (auto& t : waiting_) {
        t->download->state_ = Download::State::Failed;
        t->download->error_ = "cancelled";
    }
    waiting_.clear();
}

void Downloads::waitForActivity(int ms) {
    std::vector<curl_waitfd> sockets;
    bool web = false;
    for (const auto& t : transfers_) {
        web = web || t->easy;
        if (t->fetch && t->fetch->fd() >= 0)
            sockets.push_back(curl_waitfd{
                t->fetch->fd(),
                short(t->fetch->wantsWrite() ? CURL_WAIT_POLLOUT : CURL_WAIT_POLLIN), 0});
    }
    // curl waits on its own sockets and the loopback ones together, so activity on either route
    // ends the wait.
    if (web && multi_) {
        int events = 0;
        opened().multi_poll(static_cast<CURLM*>(multi_), sockets.data(), unsigned(sockets.size()),
                            ms, &events);
        return;
    }
    // With nothing to wait for, this returns at once instead of sleeping for `ms`.
    if (sockets.empty()) return;
    // With loopback transfers alone, the system's poll is enough and libcurl need not be opened.
    // The flags are translated because curl defines its own constants.
    std::vector<pollfd> fds;
    for (const curl_waitfd& s : sockets)
        fds.push_back(pollfd{s.fd, short(s.events == CURL_WAIT_POLLOUT ? POLLOUT : POLLIN), 0});
    ::poll(fds.data(), nfds_t(fds.size()), ms);
}

}  // namespace platform
