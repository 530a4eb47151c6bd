#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 (loopback only, an ephemeral port), polled from the main
// thread without blocking: the desktop host serves its generated ad pictures with it, and tests
// use it to play a well-behaved, a slow or a too-generous web server.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class LoopbackServer {
  public:
    struct Response {
        int status = 200;
        std::string contentType = "application/octet-stream";
        std::string body;
        /// A "Location" header (redirects).
        std::string location;
        /// Send "Content-Length"; without it the body simply ends with the connection.
        bool sendLength = true;
        /// Never answer: the connection stays open and silent (a stalled server).
        bool stall = false;
        /// When set, these bytes go out as they are instead of the answer above (a broken server).
        std::string raw;
    };
    /// Answers one GET by its path ("/ad/1.png").
    using Handler = std::function<Response(const std::string& path)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Whether the socket is listening.
    bool listening() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const;
    /// Accepts, reads and answers whatever is ready; never blocks.
    void poll();
    /// Requests answered so far.
    int served() const { return served_; }

  private:
    struct Connection {
        int fd = -1;
        std::string request;
        std::string reply;
        std::size_t sent = 0;
        bool answered = false;
        bool stalled = false;
        bool peerClosed = false;
    };
    void answer(Connection& c);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    int served_ = 0;
    std::vector<Connection> connections_;
};

}  // namespace platform
