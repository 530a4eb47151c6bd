#pragma once
// The Java bridge as the game sees it. Calls into Java go out at once on the main thread; messages
// from Java to a scene object are queued (from any thread) and delivered on the main thread at the
// start of the next frame, so a host answer never runs inside the game call that caused it.
//
// The bridge does not know who answers: a JNI runtime on a phone, the desktop host or a recording
// host in tests; a phone build adds a JNI `JavaRuntime` in its own files (platform/bridge/jni_*)
// whose native message entry calls `postMessage`. It is a world service
// (`world.service<JavaBridge>()`) and a system of the frame.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/bridge/java_call.h"
#include "platform/core/world.h"

namespace platform {

/// A message from Java: a method of a scene object, with one string.
struct BridgeMessage {
    std::string objectName;
    std::string method;
    std::string arg;
};

/// Sees the notices of each frame before they are delivered, and may replace them (a replay
/// delivers its recorded notices in place of the live host's).
class NoticeTap {
  public:
    virtual ~NoticeTap() = default;
    virtual void notices(World& world, std::vector<BridgeMessage>& batch) = 0;
};

class JavaBridge : public System {
  public:
    /// At most one tap; null removes it. Not owned.
    void setTap(NoticeTap* tap) { tap_ = tap; }

    /// The Java side; null drops every call with a log line. Not owned.
    void setRuntime(JavaRuntime* runtime) { runtime_ = runtime; }
    JavaRuntime* runtime() const { return runtime_; }

    /// A static void method of the Java class `className`. False when the call failed.
    bool callStatic(const std::string& className, const std::string& method, JavaArgs args = {});
    /// A static method with an int result; nullopt when the call failed.
    std::optional<int> callStaticInt(const std::string& className, const std::string& method,
                                     JavaArgs args = {});
    /// An instance method of the current activity with an int result; nullopt when it failed.
    std::optional<int> callActivityInt(const std::string& method, JavaArgs args = {});

    /// From Java, any thread: `method` of the scene object `objectName`, with one string.
    void postMessage(std::string objectName, std::string method, std::string arg = {});
    /// Messages waiting for the next frame (cover reports not counted).
    std::size_t pendingMessages() const;

    /// From the host, any thread: a full-screen screen of its own (an interstitial, a video)
    /// now covers the game, or no longer does (it closed, ended or failed). Like a phone's
    /// activity under an ad, the game then stands still: from the start of the next frame, in
    /// order with the notices, the world is suspended (`World::setSuspended`: scene objects get
    /// no ticks and no presses, game time stops) and sound is paused, until the host reports the
    /// cover gone. Every host reports this way, so every host pauses the game the same way.
    void reportCover(bool covered);
    /// The last cover report that reached the game.
    bool covered() const { return covered_; }

    /// The queued form of a cover report: a message to this object name, method "shown" or
    /// "hidden". It passes the notice tap like any notice, so a replay holds the game still
    /// where the recorded round stood still.
    static constexpr const char* kCoverObject = "#host-cover";

    /// Delivers the messages queued before this frame through `World::sendMessage`, and applies
    /// the cover reports among them.
    void beginFrame(World& world) override;

  private:
    using Message = BridgeMessage;
    std::optional<int> make(JavaCall call);

    void applyCover(World& world, bool covered);

    NoticeTap* tap_ = nullptr;
    bool covered_ = false;
    JavaRuntime* runtime_ = nullptr;
    mutable std::mutex mutex_;  // Java posts from its own thread on a phone
    std::vector<Message> queue_;
};

}  // namespace platform
