#pragma once
// A one-request-per-connection HTTP collector on 127.0.0.1 for the tests of analytics delivery.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// A one-request-per-connection HTTP server on 127.0.0.1, driven by `pump()` from the test's own
/// thread: it never blocks, and it closes its sockets when it goes.
class TinyCollector {
  public:
    explicit TinyCollector(std::uint16_t port) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr = loopback(port);
        listening_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                     ::listen(listener_, 8) == 0;
    }
    ~TinyCollector() {
        for (auto& [fd, _] : clients_)
            ::close(fd);
        ::close(listener_);
    }
    bool listening() const { return listening_; }

    /// Accepts, reads and answers whatever is ready now.
    void pump() {
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
            clients_[fd];
        for (auto it = clients_.begin(); it != clients_.end();) {
            char buf[4096];
            ssize_t n;
            while ((n = ::recv(it->first, buf, sizeof buf, 0)) > 0)
                it->second.append(buf, n);
            if (complete(it->second) || n == 0) {
                if (complete(it->second)) answer(it->first, it->second);
                ::close(it->first);
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
    }

    int status = 200;
    std::vector<std::string> requests;  // every complete request, head and body
    std::vector<std::string> acceptedBodies;

    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return addr;
    }

  private:
    static bool complete(const std::string& r) {
        const auto end = r.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        const auto at = r.find("Content-Length: ");
        const std::size_t length = at < end ? std::stoul(r.substr(at + 16)) : 0;
        return r.size() >= end + 4 + length;
    }

    void answer(int fd, const std::string& request) {
        requests.push_back(request);
        if (status / 100 == 2)
            acceptedBodies.push_back(request.substr(request.find("\r\n\r\n") + 4));
        const std::string reply = "HTTP/1.1 " + std::to_string(status) +
                                  " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    bool listening_ = false;
    std::map<int, std::string> clients_;
};

/// A loopback port with nothing listening on it (taken from the system, then released).
inline std::uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = TinyCollector::loopback(0);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}
