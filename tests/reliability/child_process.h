#pragma once
// Helpers of the reliability tests: scratch folders, child processes that report on a pipe, and
// how many trials a run makes.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace reliability {

using ::TempDir;

/// A fresh folder under the temporary directory, removed with everything in it at the end.
/// The unprivileged user a root test runner drops to, since root ignores file permissions.
inline constexpr uid_t kNobody = 65534;

/// Hands `path` and everything under it to the unprivileged user (when running as root).
void giveToNobody(const std::filesystem::path& path);

/// Turns the calling process into the unprivileged user; false when that failed.
bool dropRoot();

/// Runs `check` in a forked child and returns what it reported: "" when it passed, else the
/// failures it found (plus a note when it died instead of returning).
std::string inChild(const std::function<std::string()>& check);

/// A child that reports progress as 32-bit numbers on a pipe, for the parent to read until the
/// child stops or is killed.
class AckingChild {
  public:
    /// Forks; the child runs `body` with a send function and exits with its result.
    explicit AckingChild(const std::function<int(const std::function<void(std::uint32_t)>&)>& body);
    ~AckingChild();
    AckingChild(const AckingChild&) = delete;
    AckingChild& operator=(const AckingChild&) = delete;

    /// The next number the child sent, waiting at most `timeoutMs`; nothing when none came.
    std::optional<std::uint32_t> next(int timeoutMs);
    /// Kills the child with SIGKILL, collects it and reads every number it sent before it died;
    /// `last` is the last of them (unchanged when none came). True when the signal killed it.
    bool kill(std::optional<std::uint32_t>& last);

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

/// Trials a crash test makes: `fallback`, or the number in the environment variable
/// ARENA_CRASH_TRIALS for longer runs.
int crashTrials(int fallback);

/// A small deterministic generator (splitmix64) for test data derived from an index.
inline std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace reliability
