#include "platform/net/downloads.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/core/log.h"
#include "platform/net/curl_library.h"

namespace platform {

namespace {

constexpr const char* kTag = "Download";
constexpr const char* kProtocols = "http,https";

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() ||
            std::tolower(static_cast<unsigned char>(s[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

}  // namespace

bool isWebAddress(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

std::string addressForLog(const std::string& url) {
    std::string out = url;
    // The authority runs from "//" to the next "/", "?" or "#"; user info ends at its last "@".
    if (const std::size_t scheme = out.find("://"); scheme != std::string::npos) {
        const std::size_t from = scheme + 3;
        const std::size_t end = std::min(out.find_first_of("/?#", from), out.size());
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
    if (curl.url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a valid address";
    } else if (curl.url_get(u, CURLUPART_SCHEME, &part, 0) != CURLUE_OK ||
               (std::string_view(part) != "http" && std::string_view(part) != "https")) {
        why = "not an http(s) address";
    } else {
        for (const CURLUPart p : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
            char* v = nullptr;
            const bool present = curl.url_get(u, p, &v, 0) == CURLUE_OK;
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

struct Downloads::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<Download> download;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) opened().easy_cleanup(easy);
    }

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

// libcurl is opened by the first web address asked for, not here: most runs fetch nothing.
Downloads::Downloads() = default;

Downloads::~Downloads() {
    cancelAll();
    if (multi_) opened().multi_cleanup(static_cast<CURLM*>(multi_));
}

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
    const CurlLibrary* library = CurlLibrary::get();
    if (library && !multi_) multi_ = library->multi_init();
    if (!multi_) return refuse("no download engine");
    const CurlLibrary& curl = *library;
    if (const std::string why = refusal(curl, url); !why.empty()) return refuse(why);
    if (transfers_.size() >= kMaxRunning && waiting_.size() >= kMaxWaiting)
        return refuse("too many downloads waiting");

    auto t = std::make_unique<Transfer>();
    t->download = download;
    t->easy = curl.easy_init();
    if (!t->easy) return refuse("no download handle");
    CURL* e = t->easy;
    curl.easy_setopt(e, CURLOPT_URL, url.c_str());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.timeoutMs);
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // what curl can decode; limits apply after
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl.easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (transfers_.size() >= kMaxRunning) {
        waiting_.push_back(std::move(t));
        return download;
    }
    if (curl.multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
        return refuse("download not started");
    transfers_.push_back(std::move(t));
    return download;
}

std::size_t Downloads::active() const {
    return transfers_.size() + waiting_.size();
}

void Downloads::startWaiting() {
    while (transfers_.size() < kMaxRunning && !waiting_.empty()) {
        std::unique_ptr<Transfer> t = std::move(waiting_.front());
        waiting_.pop_front();
        // Nobody holds it any more (its ad is gone): it is not fetched at all.
        if (t->download.use_count() == 1) continue;
        if (opened().multi_add_handle(static_cast<CURLM*>(multi_), t->easy) != CURLM_OK) {
            Download& d = *t->download;
            d.state_ = Download::State::Failed;
            d.error_ = "download not started";
            continue;
        }
        transfers_.push_back(std::move(t));
    }
}

void Downloads::finish(Transfer& t, bool ok, std::string error) {
    Download& d = *t.download;
    const CurlLibrary& curl = opened();
    curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &d.status_);
    curl.multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    if (ok) {
        d.state_ = Download::State::Done;
        return;
    }
    d.state_ = Download::State::Failed;
    d.bytes_.clear();
    d.bytes_.shrink_to_fit();
    d.error_ = d.tooLarge_ ? "over the size limit" : std::move(error);
    log::warn(kTag, "{} failed: {}", addressForLog(d.url_), d.error_);
}

void Downloads::poll() {
    startWaiting();
    if (!multi_ || transfers_.empty()) return;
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
        const CURLcode code = msg->data.result;
        if (code == CURLE_FILESIZE_EXCEEDED) t->download->tooLarge_ = true;
        std::string why = t->errorBuffer[0] ? t->errorBuffer : curl.easy_strerror(code);
        finish(*t, code == CURLE_OK, std::move(why));
        t->download.reset();  // marks it for removal below
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return !t->download; });
    startWaiting();
}

void Downloads::cancelAll() {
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
    if (!multi_ || transfers_.empty()) return;
    int events = 0;
    opened().multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, &events);
}

}  // namespace platform
