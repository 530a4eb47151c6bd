#pragma once
// Plain HTTP GETs from this machine's own loopback address (http://127.x.y.z[:port]/...), spoken
// straight over a socket. The desktop host serves its ad pictures so: fetching them through the
// web library would load it together with its TLS, Kerberos and LDAP libraries (7.6 MB that are
// never unloaded) for transfers that never leave the machine. Every other address, https
// included, goes to the web library.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// A plain-http address on the loopback network, split for the request.
struct LoopbackAddress {
    std::string authority;  // "127.0.0.1:8080", for the Host header
    std::uint32_t ip = 0;   // host order
    int port = 80;
    std::string target;  // path and query, "/ad/1.png?x=2"; never empty, no fragment
};

/// Whether `s` begins with the lower-case `prefix`, in any case (schemes are case-insensitive).
bool startsWithNoCase(const std::string& s, const char* prefix);

/// `url` as a loopback address; nothing when it is not plain http to a numeric 127.x.y.z host.
/// When it is, but may not be fetched (user info, a bad port, control characters), nothing
/// comes back and `refusal` says why.
std::optional<LoopbackAddress> loopbackAddress(const std::string& url, std::string& refusal);

/// Where a redirect's `location` points, seen from `base`: an absolute address, or one relative
/// to `base`'s host or path.
std::string resolveLocation(const LoopbackAddress& base, const std::string& location);

/// One GET over its own connection ("Connection: close"), moved on by `poll` without blocking.
class LoopbackFetch {
  public:
    enum class Step { Running, Done, Redirect, Failed };

    LoopbackFetch(const LoopbackAddress& at, std::size_t maxBytes);
    ~LoopbackFetch();
    LoopbackFetch(const LoopbackFetch&) = delete;
    LoopbackFetch& operator=(const LoopbackFetch&) = delete;

    /// Connects, sends and reads what is ready. Done: a whole answer below 300, or 3xx without a
    /// place to go. Redirect: 3xx with a "Location" (`location()`). Failed: see `error()`.
    Step poll();
    /// The socket, and whether the transfer waits to write (else to read); -1 once finished.
    int fd() const { return fd_; }
    bool wantsWrite() const { return state_ == State::Connecting || state_ == State::Sending; }

    long status() const { return status_; }
    const std::string& location() const { return location_; }
    std::vector<std::uint8_t>& body() { return body_; }
    const std::string& error() const { return error_; }
    bool tooLarge() const { return tooLarge_; }

  private:
    enum class State { Connecting, Sending, Head, Body, Finished };
    Step fail(std::string why);
    Step finish(Step step);
    /// Reads the status line and headers once they are whole; false when they are broken.
    bool readHead(const std::string& head);

    int fd_ = -1;
    State state_ = State::Connecting;
    std::string request_;
    std::size_t sent_ = 0;
    std::string head_;
    std::size_t maxBytes_;
    std::optional<std::size_t> length_;
    long status_ = 0;
    std::string location_;
    std::vector<std::uint8_t> body_;
    std::string error_;
    bool tooLarge_ = false;
    Step result_ = Step::Running;
};

}  // namespace platform
