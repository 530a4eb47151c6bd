/*
 * Chooses the per-user folder for the game's files, creates it, and claims it through an flock on
 * a file inside it. The two folder functions put the cause of a failure in `why`, while the lock's
 * constructor leaves its result in state_. That constructor does not create the folder, so
 * ensureDataDir has to come first when the folder is new.
 */
#include "platform/storage/data_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr std::string_view kTag = "Settings";

/// An environment variable that names an absolute path; empty otherwise. The XDG rules say a
/// relative path there is invalid and must be ignored.
std::string absoluteFromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

}  // namespace

std::string defaultDataDir(std::string* why) {
    if (std::string x = absoluteFromEnv("XDG_DATA_HOME"); !x.empty()) return x + "/arena";
    if (std::string h = absoluteFromEnv("HOME"); !h.empty()) return h + "/.local/share/arena";
    if (why) *why = "neither XDG_DATA_HOME nor HOME names an absolute folder";
    return {};
}

bool ensureDataDir(const std::string& dir, std::string* why) {
    std::string reason;
    if (dir.empty()) {
        reason = "no folder named";
    } else if (dir.size() >= PATH_MAX) {
        reason = std::strerror(ENAMETOOLONG);
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::error_code statError;
        // This check decides, not `ec`: a folder that is there afterwards counts as success, and a
        // link to a folder passes because is_directory follows links.
        if (std::filesystem::is_directory(dir, statError)) return true;
        if (ec)
            reason = ec.message();
        else if (statError)
            reason = statError.message();
        else
            reason = "a file is in its place";
    }
    log::error(kTag, "cannot use the data folder {}: {}", dir.substr(0, 300), reason);
    if (why) *why = reason;
    return false;
}

DataFolderLock::DataFolderLock(const std::string& dir) {
    const std::string path = dir + "/" + kFileName;
    // No link is followed: the lock file must not become a way to create a file elsewhere.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // flock needs no write access, so an existing lock file that may only be read can still be
    // locked.
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        log::warn(kTag, "no lock file in {}: {}", dir, std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        log::warn(kTag, "{} is not a plain file; the folder is not locked", path);
        ::close(fd_);
        fd_ = -1;
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    // The lock belongs to the open file, not to the process, so a second DataFolderLock on the
    // same folder within one process also ends as Taken.
    state_ = errno == EWOULDBLOCK ? State::Taken : State::Unlocked;
    if (state_ == State::Taken)
        log::warn(kTag, "another copy of the game is using {}", dir);
    else
        log::warn(kTag, "cannot lock {}: {}", path, std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock; the file stays, since its presence alone claims
    // nothing.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
