// A loopback web server's answer under arbitrary bytes, read by the direct fetch, and the same
// bytes read as an address: the fetch always ends once the server has closed, never keeps more
// than its size limit or than was sent, keeps nothing when it fails and then says why; an address
// it accepts has a request target that cannot break the request line. Seeds:
// fuzz/corpus/fuzz_loopback_answers (well-formed, redirecting and cut answers).
#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/loopback_server.h"
#include "platform/net/loopback_fetch.h"

namespace {

constexpr std::size_t kMaxBytes = 4096;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "loopback answers: %s\n", what);
    std::abort();
}

std::string answer;

platform::LoopbackServer& server() {
    static platform::LoopbackServer s([](const std::string&) {
        platform::LoopbackServer::Response r;
        r.raw = answer.empty() ? std::string(1, '\0') : answer;
        return r;
    });
    return s;
}

void checkAddress(const std::string& url) {
    std::string refusal;
    const auto at = platform::loopbackAddress(url, refusal);
    if (!at) return;
    check(refusal.empty(), "an accepted address came with a refusal");
    check(!at->target.empty() && at->target[0] == '/', "a request target not starting with /");
    for (const char c : at->target)
        check(static_cast<unsigned char>(c) > 0x20 && c != 0x7f && c != '#',
              "a request target with a byte that ends or breaks the request line");
    check(at->port >= 1 && at->port <= 65535, "a port out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    answer.assign(reinterpret_cast<const char*>(data), size);
    checkAddress(answer);
    checkAddress("http://127.0.0.1" + answer);

    platform::LoopbackServer& s = server();
    check(s.listening(), "no loopback server");
    std::string refusal;
    const auto at = platform::loopbackAddress(s.url("/answer"), refusal);
    check(at.has_value(), "the server's own address is not a loopback address");
    platform::LoopbackFetch fetch(*at, kMaxBytes);
    platform::LoopbackFetch::Step step = platform::LoopbackFetch::Step::Running;
    for (int i = 0; i < 20000 && step == platform::LoopbackFetch::Step::Running; ++i) {
        s.poll();
        step = fetch.poll();
        if (fetch.fd() >= 0) {
            pollfd p{fetch.fd(), short(fetch.wantsWrite() ? POLLOUT : POLLIN), 0};
            ::poll(&p, 1, 1);
        }
    }
    check(step != platform::LoopbackFetch::Step::Running, "the fetch did not end");
    check(fetch.fd() < 0, "a finished fetch kept its socket");
    check(fetch.body().size() <= kMaxBytes, "a body over the size limit");
    check(fetch.body().size() <= size, "a body longer than what was sent");
    switch (step) {
        case platform::LoopbackFetch::Step::Failed:
            check(fetch.body().empty(), "a failed fetch kept a body");
            check(!fetch.error().empty(), "a failed fetch gave no reason");
            break;
        case platform::LoopbackFetch::Step::Redirect:
            check(!fetch.location().empty(), "a redirect to nowhere");
            checkAddress(platform::resolveLocation(*at, fetch.location()));
            break;
        default:
            check(fetch.status() >= 200 && fetch.status() < 400, "done with an error status");
            break;
    }
    return 0;
}
