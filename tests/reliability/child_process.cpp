/*
 * Runs test code in forked children, so that resource limits, dropped privileges and deaths stay
 * out of the test process. A child answers through a pipe: inChild carries one text and waits for
 * the end, while AckingChild carries a stream of numbers that the parent takes with next until
 * kill collects the child. The parent closes its copy of the write end, since a read reports the
 * end only once no writer is left.
 */
#include "tests/reliability/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace reliability {

void giveToNobody(const fs::path& path) {
    if (::geteuid() != 0) return;
    // lchown changes a link itself, so a target outside the tree keeps its owner.
    if (::lchown(path.c_str(), kNobody, kNobody) != 0) return;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    for (const auto& entry : fs::recursive_directory_iterator(path, ec))
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return;
}

bool dropRoot() {
    if (::geteuid() != 0) return true;
    // The group goes first: once the user is no longer root, setgid would be refused.
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

std::string inChild(const std::function<std::string()>& check) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        const std::string result = check();
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0) _exit(2);
            done += std::size_t(n);
        }
        // _exit keeps the child from flushing stdio buffers copied from the parent or returning
        // into the test runner.
        _exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    // Reads to the end before waitpid: a child whose text overfills the pipe would otherwise block
    // in write and never exit.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        out += " (child killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += " (child exited with " + std::to_string(WEXITSTATUS(status)) + ")";
    return out;
}

AckingChild::AckingChild(
    const std::function<int(const std::function<void(std::uint32_t)>&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int out = fds[1];
        const int rc = body([out](std::uint32_t n) {
            // Four bytes are below the pipe's atomic size: the parent never sees half a number.
            if (::write(out, &n, sizeof n) != sizeof n) _exit(3);
        });
        _exit(rc);
    }
    ::close(fds[1]);
    fd_ = pid_ > 0 ? fds[0] : -1;
    if (pid_ < 0) ::close(fds[0]);
}

AckingChild::~AckingChild() {
    std::optional<std::uint32_t> ignored;
    if (pid_ > 0) kill(ignored);
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint32_t> AckingChild::next(int timeoutMs) {
    if (fd_ < 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    std::uint32_t n = 0;
    if (::read(fd_, &n, sizeof n) != sizeof n) return std::nullopt;
    return n;
}

bool AckingChild::kill(std::optional<std::uint32_t>& last) {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The destructor then skips a child already collected, whose pid the system may have reused.
    pid_ = -1;
    // The pipe keeps what the child wrote before it died; its end is closed now.
    std::uint32_t n = 0;
    // Takes what next left unread: with 5, 6 and 7 sent and 5 taken, last becomes 7.
    while (::read(fd_, &n, sizeof n) == sizeof n)
        last = n;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int crashTrials(int fallback) {
    if (const char* v = std::getenv("ARENA_CRASH_TRIALS"); v && *v) {
        const int n = std::atoi(v);
        // Text without a leading number gives 0, so "abc" and "-3" both mean the fallback.
        if (n > 0) return n;
    }
    return fallback;
}

}  // namespace reliability
