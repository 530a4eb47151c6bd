#pragma once
// A host for headless runs: it records every call, answers int methods with set values and sends
// the notices that a test or an autopilot scripts. It shows nothing.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bridge/java_bridge.h"
#include "platform/bridge/java_call.h"

namespace platform {

/// A notice from the host to the game: a method of the notice object with one string.
struct HostNotice {
    std::string method;
    std::string arg;
};

class RecordingHost : public JavaRuntime {
  public:
    /// Notices go through `bridge` to the scene object `noticeObject`.
    explicit RecordingHost(JavaBridge& bridge, std::string noticeObject = "ADManager");

    std::optional<int> call(const JavaCall& call) override;

    /// Every call so far, in order.
    const std::vector<JavaCall>& calls() const { return calls_; }
    /// Calls of one method name.
    std::vector<JavaCall> callsOf(std::string_view method) const;
    int count(std::string_view method) const;
    /// Method names of every call so far, in order.
    std::vector<std::string> methods() const;
    void clear() { calls_.clear(); }

    /// The int that `method` answers (int methods without one answer 0).
    void answer(const std::string& method, int value) { answers_[method] = value; }
    /// Makes `method` fail like a Java method that does not exist.
    void fail(const std::string& method) { failing_.push_back(method); }
    /// Notices posted every time `method` is called; they arrive at the start of the next frame.
    void reply(const std::string& method, std::vector<HostNotice> notices) {
        replies_[method] = std::move(notices);
    }
    void clearReply(const std::string& method) { replies_.erase(method); }

    /// Posts one notice now; it arrives at the start of the next frame.
    void notify(std::string method, std::string arg = {});
    /// Reports now that a full-screen screen of the host covers the game, or no longer does
    /// (`JavaBridge::reportCover`); it takes effect at the start of the next frame.
    void cover(bool covered) { bridge_.reportCover(covered); }

  private:
    JavaBridge& bridge_;
    std::string noticeObject_;
    std::vector<JavaCall> calls_;
    // Ordered maps: scripts are looked up by name only, but keep runs reproducible anyway.
    std::map<std::string, int> answers_;
    std::map<std::string, std::vector<HostNotice>> replies_;
    std::vector<std::string> failing_;
};

}  // namespace platform
