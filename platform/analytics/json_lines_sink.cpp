// The default sink: a JSON-lines file in the data folder, one event per line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/analytics/analytics_sink.h"
#include "platform/core/log.h"
#include "platform/storage/sqlite.h"

namespace platform {

namespace {

class JsonLinesSink : public AnalyticsSink {
  public:
    explicit JsonLinesSink(std::string path) : path_(std::move(path)) {}

    void start(std::vector<std::string> events) override {
        std::string text;
        for (const std::string& e : events)
            text += e + '\n';
        state_ = append(text) ? DeliveryState::Accepted : DeliveryState::Failed;
    }

    DeliveryState poll() override { return state_; }

  private:
    /// The offset just past the file's last newline (0 when it has none).
    static off_t endOfLastLine(int fd) {
        off_t end = ::lseek(fd, 0, SEEK_END);
        char buf[4096];
        while (end > 0) {
            const off_t from = end > off_t(sizeof buf) ? end - off_t(sizeof buf) : 0;
            const ssize_t n = ::pread(fd, buf, std::size_t(end - from), from);
            if (n <= 0) return ::lseek(fd, 0, SEEK_END);  // unreadable: leave the file as it is
            for (ssize_t i = n; i > 0; --i)
                if (buf[i - 1] == '\n') return from + i;
            end = from;
        }
        return 0;
    }

    /// The file, opened for appending; never through a link and never anything but a plain file.
    /// What stands in its place otherwise is moved aside, untouched, and a fresh file starts.
    int openFile() {
        const int flags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        for (int attempt = 0; attempt < 2; ++attempt) {
            int fd = ::open(path_.c_str(), flags, 0644);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
            const int err = fd >= 0 ? EINVAL : errno;
            if (fd >= 0) ::close(fd);
            struct stat in {};
            if (::lstat(path_.c_str(), &in) != 0 || S_ISREG(in.st_mode)) {
                errno = err;
                return -1;  // a plain file that cannot be opened now: left as it is
            }
            const std::string aside = sqlite::moveAside(path_);
            if (aside.empty()) {
                errno = err;
                return -1;
            }
            log::warn("Analytics", "{} is not a plain file; moved to {}", path_, aside);
        }
        return -1;
    }

    bool append(const std::string& text) {
        const int fd = openFile();
        bool ok = fd >= 0;
        // A run killed in the middle of an append left part of a line: its events were never
        // accepted and they go out again, so the part is cut off first.
        const off_t start = ok ? endOfLastLine(fd) : 0;
        ok = ok && ::ftruncate(fd, start) == 0;
        for (std::size_t done = 0; ok && done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
        }
        // The queue drops the events once they are accepted, so they must be on disk first.
        ok = ok && ::fsync(fd) == 0;
        const int err = errno;
        // A failed batch goes out again later: what a full disk took of it must not stay behind
        // as a broken line.
        if (!ok && fd >= 0 && ::ftruncate(fd, start) != 0)
            log::warn("Analytics", "cannot cut a failed batch out of {}", path_);
        if (fd >= 0) ::close(fd);
        if (!ok) log::warn("Analytics", "cannot write events to {}: {}", path_, std::strerror(err));
        return ok;
    }

    std::string path_;
    DeliveryState state_ = DeliveryState::Failed;
};

}  // namespace

std::unique_ptr<AnalyticsSink> makeJsonLinesSink(std::string path) {
    return std::make_unique<JsonLinesSink>(std::move(path));
}

}  // namespace platform
