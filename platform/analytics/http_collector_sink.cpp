// The HTTP collector sink on libcurl's multi interface: the request advances a little in every
// poll, on the main thread, so no thread is needed and a slow collector never stalls a frame.
#include <memory>

#include "platform/analytics/analytics_sink.h"
#include "platform/core/log.h"
#include "platform/net/curl_library.h"

namespace platform {

namespace {

// A handle exists only once the library opened.
struct EasyCleanup {
    void operator()(CURL* h) const { CurlLibrary::get()->easy_cleanup(h); }
};
struct MultiCleanup {
    void operator()(CURLM* m) const { CurlLibrary::get()->multi_cleanup(m); }
};
struct ListCleanup {
    void operator()(curl_slist* l) const { CurlLibrary::get()->slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;
using Multi = std::unique_ptr<CURLM, MultiCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

// The collector's answer is not used; reading it keeps the connection flowing.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    // libcurl treats any count other than the full one as a write error and aborts the transfer.
    return size * count;
}

// Carries one batch at a time: start builds the request and attaches it to the multi handle, poll
// drives it and settles the state, and finishRequest takes it apart. The state outlives the
// request, so later polls repeat the result; before the first start it reads Failed.
class HttpCollectorSink : public AnalyticsSink {
  public:
    HttpCollectorSink(std::string url, double timeoutSeconds)
        : url_(std::move(url)),
          timeoutMs_(static_cast<long>(timeoutSeconds * 1000.0)),
          curl_(CurlLibrary::get()) {
        // Without the library multi_ stays empty, which is what start tests before it touches
        // curl_.
        if (curl_) multi_.reset(curl_->multi_init());
    }

    ~HttpCollectorSink() override { finishRequest(); }

    void start(std::vector<std::string> events) override {
        // Drops a request that is still running, so its batch never gets a result of its own.
        finishRequest();
        if (!multi_) {
            state_ = DeliveryState::Failed;
            return;
        }
        // The events are joined as they are, so each must already be valid JSON: {"a":1} and
        // {"b":2} become {"events":[{"a":1},{"b":2}]}.
        std::string body = "{\"events\":[";
        for (std::size_t i = 0; i < events.size(); ++i)
            body += (i ? "," : "") + events[i];
        body += "]}";

        easy_.reset(curl_->easy_init());
        headers_.reset(curl_->slist_append(nullptr, "Content-Type: application/json"));
        // No "Expect: 100-continue": it would cost a round trip (or a second) on larger batches.
        if (headers_) curl_->slist_append(headers_.get(), "Expect:");
        CURL* h = easy_.get();
        if (!h || !headers_) {
            state_ = DeliveryState::Failed;
            return;
        }
        curl_->easy_setopt(h, CURLOPT_URL, url_.c_str());
        curl_->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // libcurl keeps only the pointer to this list, so headers_ has to live until the transfer
        // is over.
        curl_->easy_setopt(h, CURLOPT_HTTPHEADER, headers_.get());
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once; the
        // copy lets body go out of scope when start returns.
        curl_->easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_->easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str());
        curl_->easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs_);
        curl_->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs_);
        curl_->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_->easy_setopt(h, CURLOPT_WRITEFUNCTION, &discard);
        if (curl_->multi_add_handle(multi_.get(), h) != CURLM_OK) {
            state_ = DeliveryState::Failed;
            return;
        }
        // Set only after the handle was attached, so that finishRequest never removes one that was
        // not.
        added_ = true;
        state_ = DeliveryState::Pending;
    }

    DeliveryState poll() override {
        // Pending is reached only through a successful start, so curl_ and multi_ are valid past
        // this line.
        if (state_ != DeliveryState::Pending) return state_;
        int running = 0;
        curl_->multi_perform(multi_.get(), &running);
        int left = 0;
        while (CURLMsg* msg = curl_->multi_info_read(multi_.get(), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            long status = 0;
            curl_->easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            // The message is read out before finishRequest, because removing the handle
            // invalidates it.
            const CURLcode result = msg->data.result;
            // Both tests are needed: a transfer that breaks off after a 200 header still fails. A
            // 204 is accepted, while a 302 fails because redirects are not followed.
            const bool accepted = result == CURLE_OK && status >= 200 && status < 300;
            state_ = accepted ? DeliveryState::Accepted : DeliveryState::Failed;
            if (!accepted && result != CURLE_OK)
                log::info("Analytics", "collector unreachable: {}", curl_->easy_strerror(result));
            else if (!accepted)
                log::info("Analytics", "collector refused the events: HTTP {}", status);
            finishRequest();
        }
        return state_;
    }

  private:
    // The order matters: the easy handle leaves the multi handle before it is freed, and the
    // header list goes last because the easy handle points to it. With no request open, this does
    // nothing.
    void finishRequest() {
        if (added_) curl_->multi_remove_handle(multi_.get(), easy_.get());
        added_ = false;
        easy_.reset();
        headers_.reset();
    }

    std::string url_;
    long timeoutMs_;
    const CurlLibrary* curl_;  // null when the library is missing: every delivery fails
    Multi multi_;
    Easy easy_;
    HeaderList headers_;
    bool added_ = false;
    DeliveryState state_ = DeliveryState::Failed;
};

}  // namespace

std::unique_ptr<AnalyticsSink> makeHttpCollectorSink(std::string url, double timeoutSeconds) {
    return std::make_unique<HttpCollectorSink>(std::move(url), timeoutSeconds);
}

}  // namespace platform
