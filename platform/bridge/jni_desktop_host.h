#pragma once
// The game's own Java host class (java/org/arena/game/HostActivity.java) run in the embedded
// virtual machine: one activity object per engine stands in for the phone's activity, and the
// game talks to it through the same JNI runtime as on a phone. Its notices come from its timer
// thread after real delays (a video ending, a dialog answered), like a phone's.

#include <memory>
#include <optional>
#include <string>

#include "platform/bridge/java_bridge.h"
#include "platform/bridge/jni_runtime.h"
#include "platform/host/host_options.h"

namespace platform {

class JniDesktopHost : public JavaRuntime, public System {
  public:
    /// Starts the virtual machine if needed (classes from `classPath`), makes a host activity set
    /// up from `options` and attaches it. Null, with a one-line reason in `error`, when the
    /// virtual machine or the host class is missing.
    static std::unique_ptr<JniDesktopHost> start(JavaBridge& bridge, const HostOptions& options,
                                                 const std::string& classPath,
                                                 std::string* error = nullptr);
    /// Closes the activity: its timer stops and notices still due are never sent.
    ~JniDesktopHost() override;
    JniDesktopHost(const JniDesktopHost&) = delete;
    JniDesktopHost& operator=(const JniDesktopHost&) = delete;

    std::optional<int> call(const JavaCall& call) override { return runtime_->call(call); }
    void beginFrame(World& world) override { runtime_->beginFrame(world); }

    /// One setting of the Java host ("adType", "videoMillis", "dialogAnswer", "failing"...);
    /// false when it refused the key or the value.
    bool setOption(const std::string& key, const std::string& value);
    /// The activity's boolean instance method `method`, for checks of what the host shows
    /// ("videoPlaying", "bannerShown"); nullopt when it failed.
    std::optional<bool> query(const std::string& method);
    JniRuntime& runtime() { return *runtime_; }

  private:
    explicit JniDesktopHost(std::unique_ptr<JniRuntime> runtime) : runtime_(std::move(runtime)) {}
    std::unique_ptr<JniRuntime> runtime_;
};

}  // namespace platform
