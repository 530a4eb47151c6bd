/*
 * Speaks one HTTP/1.0 GET over a non-blocking socket to a 127.x.y.z address. `loopbackAddress`
 * checks an address and splits it into the parts from which the `LoopbackFetch` constructor builds
 * its request and starts to connect. After that `poll` moves the fetch from connecting through
 * sending, head and body to finished, returning whenever the socket has nothing ready. Success,
 * redirect and failure alike go through `finish`, which closes the socket and keeps the result for
 * later polls. A redirect is reported, not followed; `resolveLocation` works out the full address
 * it points to.
 */
#include "platform/net/loopback_fetch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kMaxHead = 16 * 1024;

bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// 127.x.y.z in plain dotted decimal (no leading zeros, which some readers take for octal).
std::optional<std::uint32_t> loopbackIp(const std::string& host) {
    std::uint32_t ip = 0;
    std::size_t from = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = part < 3 ? host.find('.', from) : host.size();
        if (dot == std::string::npos) return std::nullopt;
        const std::string digits = host.substr(from, dot - from);
        if (!allDigits(digits) || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0'))
            return std::nullopt;
        const int value = std::stoi(digits);
        if (value > 255 || (part == 0 && value != 127)) return std::nullopt;
        ip = ip << 8 | std::uint32_t(value);
        from = dot + 1;
    }
    return ip;
}

/// Whether `s` begins with a scheme and its colon ("http:", "file:").
bool hasScheme(const std::string& s) {
    const std::size_t colon = s.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    // A slash before the colon rules a scheme out, so a relative path such as "a/b:c" is not taken
    // for an absolute address.
    return std::all_of(s.begin(), s.begin() + std::ptrdiff_t(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string lowercase(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string& s) {
    const std::size_t from = s.find_first_not_of(" \t");
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(" \t") + 1 - from);
}

/// The end of the blank line that closes the head, or npos while it has not come.
std::size_t headEnd(const std::string& s) {
    // Bare line feeds are accepted as line ends too. The earlier of the two blank lines wins, so
    // that one inside the body is not taken for the end of the head.
    const std::size_t crlf = s.find("\r\n\r\n");
    const std::size_t lf = s.find("\n\n");
    if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) return crlf + 4;
    return lf == std::string::npos ? std::string::npos : lf + 2;
}

/// `path` (starting with "/") with its "." and ".." segments taken out, as an address is read.
std::string withoutDotSegments(const std::string& path) {
    std::vector<std::string> kept;
    bool trailingSlash = false;
    // `from` may equal the size, so a final slash yields an empty last segment and survives: "/a/"
    // stays "/a/".
    for (std::size_t from = 1; from <= path.size();) {
        std::size_t end = path.find('/', from);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(from, end - from);
        const bool last = end == path.size();
        if (segment == "." || segment == "..") {
            if (segment == ".." && !kept.empty()) kept.pop_back();
            // A path ending in a dot segment keeps a closing slash: "/a/b/.." becomes "/a/".
            trailingSlash = last;
        } else {
            kept.push_back(segment);
            trailingSlash = false;
        }
        from = end + 1;
    }
    std::string out;
    for (const std::string& segment : kept)
        out += '/' + segment;
    if (trailingSlash || out.empty()) out += '/';
    return out;
}

}  // namespace

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() ||
            std::tolower(static_cast<unsigned char>(s[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

std::optional<LoopbackAddress> loopbackAddress(const std::string& url, std::string& refusal) {
    refusal.clear();
    if (!startsWithNoCase(url, "http://")) return std::nullopt;
    constexpr std::size_t from = 7;
    const std::size_t end = std::min(url.find_first_of("/?#", from), url.size());
    const std::string authority = url.substr(from, end - from);
    const std::size_t at = authority.rfind('@');
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    const std::size_t colon = hostPort.find(':');
    const std::optional<std::uint32_t> ip = loopbackIp(hostPort.substr(0, colon));
    if (!ip) return std::nullopt;
    // From here on the address is this machine's: fetched here or refused here.
    if (at != std::string::npos) {
        refusal = "an address with user info";
        return std::nullopt;
    }
    LoopbackAddress out;
    out.authority = hostPort;
    out.ip = *ip;
    if (colon != std::string::npos) {
        const std::string digits = hostPort.substr(colon + 1);
        // At most five digits keep std::stoi in range; an empty, malformed or longer port becomes
        // 0 and fails the range check below.
        out.port = allDigits(digits) && digits.size() <= 5 ? std::stoi(digits) : 0;
        if (out.port < 1 || out.port > 65535) {
            refusal = "not a valid address";
            return std::nullopt;
        }
    }
    // Nothing that could end the request line early or smuggle a header; other bytes beyond
    // ASCII are sent percent-encoded.
    for (std::size_t i = end; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c == 0x7f) {
            refusal = "not a valid address";
            return std::nullopt;
        }
        if (c == '#') break;
        if (c >= 0x80) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out.target += {'%', kHex[c >> 4], kHex[c & 15]};
        } else {
            out.target += char(c);
        }
    }
    // "?x=1" becomes "/?x=1" and an empty target becomes "/". `withoutDotSegments` starts after
    // this first slash, so it has to be there.
    if (out.target.empty() || out.target[0] != '/') out.target.insert(0, "/");
    const std::size_t query = std::min(out.target.find('?'), out.target.size());
    out.target = withoutDotSegments(out.target.substr(0, query)) + out.target.substr(query);
    return out;
}

// With the base target "/ad/1.png?x=2", "2.png" leads to "/ad/2.png" and "?y=3" to
// "/ad/1.png?y=3", on the same host and port. The "//" test must come before the one for a single
// slash, which would match it too. Dot segments stay in; `loopbackAddress` takes them out when it
// reads the result.
std::string resolveLocation(const LoopbackAddress& base, const std::string& location) {
    if (hasScheme(location)) return location;
    if (location.rfind("//", 0) == 0) return "http:" + location;
    const std::string origin = "http://" + base.authority;
    if (location.rfind('/', 0) == 0) return origin + location;
    const std::string path = base.target.substr(0, base.target.find('?'));
    if (location.rfind('?', 0) == 0) return origin + path + location;
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

// A socket or connect error does not throw: it leaves the fetch finished, and the first `poll`
// returns Failed. A connect that succeeds at once still starts in Connecting, where `poll` finds
// the socket writable.
LoopbackFetch::LoopbackFetch(const LoopbackAddress& at, std::size_t maxBytes)
    : maxBytes_(maxBytes) {
    request_ = "GET " + at.target + " HTTP/1.0\r\nHost: " + at.authority +
               "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        fail(std::string("no socket: ") + std::strerror(errno));
        return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(at.ip);
    addr.sin_port = htons(std::uint16_t(at.port));
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 &&
        errno != EINPROGRESS)
        fail(std::string("could not connect: ") + std::strerror(errno));
}

LoopbackFetch::~LoopbackFetch() {
    if (fd_ >= 0) ::close(fd_);
}

// Setting `fd_` to -1 keeps the destructor from closing the descriptor again, when its number may
// already belong to another file.
LoopbackFetch::Step LoopbackFetch::finish(Step step) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Finished;
    result_ = step;
    return step;
}

// Drops a partial body and its memory, so a failed fetch hands out no half answer; `status_` stays
// as read.
LoopbackFetch::Step LoopbackFetch::fail(std::string why) {
    error_ = std::move(why);
    body_.clear();
    body_.shrink_to_fit();
    return finish(Step::Failed);
}

bool LoopbackFetch::readHead(const std::string& head) {
    std::size_t from = 0;
    bool first = true;
    while (from < head.size()) {
        std::size_t end = head.find('\n', from);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            // "HTTP/1.x 200 OK"
            first = false;
            // "HTTP/1.1 200 OK" has a blank at index 8 and the code at 9 to 11. The words after
            // the code may be absent, so 12 characters are enough.
            if (line.size() < 12 || line.rfind("HTTP/1.", 0) != 0 || line[8] != ' ' ||
                !allDigits(line.substr(9, 3)) || (line.size() > 12 && line[12] != ' '))
                return false;
            status_ = std::stol(line.substr(9, 3));
            continue;
        }
        const std::size_t colon = line.find(':');
        if (line.empty() || colon == std::string::npos) continue;
        const std::string name = lowercase(line.substr(0, colon));
        const std::string value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            // Fifteen digits cannot overflow std::stoull. A repeated header passes when it gives
            // the same length; two different lengths would leave the body's end in doubt.
            if (!allDigits(value) || value.size() > 15) return false;
            const std::size_t n = std::stoull(value);
            if (length_ && *length_ != n) return false;
            length_ = n;
        } else if (name == "transfer-encoding") {
            error_ = "an answer in a transfer coding";  // never sent to an HTTP/1.0 request
            return false;
        } else if (name == "location") {
            location_ = value;
        }
    }
    return !first;
}

LoopbackFetch::Step LoopbackFetch::poll() {
    if (state_ == State::Finished) return result_;
    if (state_ == State::Connecting) {
        // A non-blocking connect makes the socket writable once it has ended, well or badly;
        // SO_ERROR then tells which.
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 0) == 0) return Step::Running;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error != 0) return fail(std::string("could not connect: ") + std::strerror(error));
        state_ = State::Sending;
    }
    while (state_ == State::Sending) {
        // A partial send goes on from `sent_`. Without MSG_NOSIGNAL, writing to a connection
        // closed by the server would raise SIGPIPE, which by default ends the process.
        const ssize_t n =
            ::send(fd_, request_.data() + sent_, request_.size() - sent_, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Step::Running;
        if (n < 0 && errno != EINTR)
            return fail(std::string("could not send the request: ") + std::strerror(errno));
        if (n > 0) sent_ += std::size_t(n);
        if (sent_ == request_.size()) state_ = State::Head;
    }
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return Step::Running;
            if (errno == EINTR) continue;
            return fail(std::string("could not read the answer: ") + std::strerror(errno));
        }
        // The server has closed. Without a Content-Length that is the normal end of the body; with
        // one, a shorter body is a failure.
        if (n == 0) {
            if (state_ == State::Head) return fail("the connection closed before an answer");
            if (length_ && body_.size() < *length_) return fail("the answer ended early");
            return finish(Step::Done);
        }
        const char* data = buffer;
        std::size_t size = std::size_t(n);
        if (state_ == State::Head) {
            head_.append(buffer, size);
            const std::size_t end = headEnd(head_);
            if (end == std::string::npos) {
                if (head_.size() > kMaxHead) return fail("the answer's headers are too long");
                continue;
            }
            if (end > kMaxHead) return fail("the answer's headers are too long");
            if (!readHead(head_.substr(0, end)))
                return fail(error_.empty() ? "not an HTTP answer" : error_);
            if (status_ < 200) return fail("not an HTTP answer");
            if (status_ >= 400) return fail("the server answered " + std::to_string(status_));
            if (status_ >= 300 && !location_.empty()) return finish(Step::Redirect);
            if (length_ && *length_ > maxBytes_) {
                tooLarge_ = true;
                return fail("over the size limit");
            }
            state_ = State::Body;
            // What came after the head is the start of the body.
            const std::size_t headBytes = head_.size() - size;
            data = buffer + (end - headBytes);
            size = head_.size() - end;
            head_.clear();
            head_.shrink_to_fit();
        }
        // Bytes beyond the announced length are dropped. The subtraction cannot wrap, because the
        // fetch finishes as soon as the body reaches that length.
        if (length_) size = std::min(size, *length_ - body_.size());
        // This catches answers without a Content-Length, whose size shows only as they arrive.
        if (body_.size() + size > maxBytes_) {
            tooLarge_ = true;
            return fail("over the size limit");
        }
        body_.insert(body_.end(), data, data + size);
        // Ends without waiting for the server to close; a Content-Length of 0 is done in the same
        // pass as the head.
        if (length_ && body_.size() == *length_) return finish(Step::Done);
    }
}

}  // namespace platform
