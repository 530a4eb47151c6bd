/*
 * Serves small HTTP replies to local clients from non-blocking sockets, a step at a time. The
 * constructor opens the listening socket; after that, work happens only inside poll, which
 * accepts, reads, has answer build a reply once a request is complete, sends what the socket takes
 * and closes finished connections. A connection keeps its progress between polls in its own
 * fields, so poll must be called regularly for a transfer to finish. If the socket cannot be
 * opened, the object stays usable but idle.
 */
#include "platform/host/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr const char* kTag = "Loopback";
// Checked before each append, so a request can overshoot it by just under one 2048 byte read.
constexpr std::size_t kMaxRequest = 8192;
constexpr std::size_t kMaxConnections = 32;

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Error";
    }
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname, which must follow bind, reads the
    // choice back into `addr`.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        log::warn(kTag, "no loopback socket: errno {}", errno);
        close(fd);
        return;
    }
    setNonBlocking(fd);
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
}

LoopbackServer::~LoopbackServer() {
    for (Connection& c : connections_)
        close(c.fd);
    if (listenFd_ >= 0) close(listenFd_);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Builds the reply but sends nothing. For "GET /ad/1.png HTTP/1.1" the second space is at 13, so
// the path is the 9 characters from position 4. The handler runs inside poll's loop over the
// connections and must not call poll on this server.
void LoopbackServer::answer(Connection& c) {
    c.answered = true;
    // "GET /path HTTP/1.1": anything else, or a path that is not absolute, gets a 404.
    std::string path;
    if (c.request.rfind("GET ", 0) == 0) {
        const std::size_t end = c.request.find(' ', 4);
        if (end != std::string::npos) path = c.request.substr(4, end - 4);
    }
    Response r;
    if (!path.empty() && path[0] == '/')
        r = handler_(path);
    else
        r.status = 404;
    // Counts refused and stalled requests as well.
    ++served_;
    if (r.stall) {
        c.stalled = true;
        return;
    }
    if (!r.raw.empty()) {
        c.reply = std::move(r.raw);
        return;
    }
    c.reply = "HTTP/1.0 " + std::to_string(r.status) + " " + reason(r.status) +
              "\r\nContent-Type: " + r.contentType + "\r\n";
    if (r.sendLength) c.reply += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!r.location.empty()) c.reply += "Location: " + r.location + "\r\n";
    c.reply += "Connection: close\r\n\r\n" + r.body;
}

void LoopbackServer::poll() {
    if (listenFd_ < 0) return;
    // At the limit, further clients wait in the system's queue until a slot is free.
    while (connections_.size() < kMaxConnections) {
        const int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) break;
        setNonBlocking(fd);
        connections_.push_back(Connection{fd});
    }
    for (Connection& c : connections_) {
        // A stalled connection is still read, since that is how its closing by the peer is
        // noticed.
        if (!c.answered || c.stalled) {
            char buf[2048];
            ssize_t n;
            // Reads until the socket has no more for now. Bytes past the limit are taken out and
            // dropped.
            while ((n = recv(c.fd, buf, sizeof buf, 0)) > 0)
                if (!c.answered && c.request.size() < kMaxRequest)
                    c.request.append(buf, std::size_t(n));
            if (n == 0) {
                c.peerClosed = true;  // gone before it was answered (or while stalled)
                continue;
            }
            // A blank line ends the headers; a request that reaches the limit without one is
            // answered anyway.
            if (!c.answered && (c.request.find("\r\n\r\n") != std::string::npos ||
                                c.request.size() >= kMaxRequest))
                answer(c);
        }
        if (c.answered && !c.stalled) {
            while (c.sent < c.reply.size()) {
                // The socket may take only part of the reply: `sent` remembers how far it got, and
                // the next poll goes on from there. MSG_NOSIGNAL turns a write to a closed
                // connection into an error instead of a signal that would end the process.
                const ssize_t n =
                    send(c.fd, c.reply.data() + c.sent, c.reply.size() - c.sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    c.sent = c.reply.size();  // the peer went away
                    break;
                }
                c.sent += std::size_t(n);
            }
        }
    }
    // Close what is fully sent, and what the peer closed before asking.
    std::erase_if(connections_, [](Connection& c) {
        if (c.peerClosed) {
            close(c.fd);
            return true;
        }
        if (c.answered && !c.stalled && c.sent >= c.reply.size()) {
            shutdown(c.fd, SHUT_WR);
            close(c.fd);
            return true;
        }
        return false;
    });
}

}  // namespace platform
