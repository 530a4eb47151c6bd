/*
 * Sends the game's calls to Java at once and brings Java's messages back a frame later. Outgoing
 * calls are packed into a `JavaCall` and pass through `make`, which logs a failure and hands back
 * nullopt. Incoming messages gather in `queue_` under `mutex_`, and `beginFrame` hands them to the
 * scene in the order they stand. Cover reports travel in the same queue, so the world stops or
 * resumes exactly between the notices around them.
 */
#include "platform/bridge/java_bridge.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"

namespace platform {

std::optional<int> JavaBridge::make(JavaCall call) {
    if (!runtime_) {
        log::warn("Bridge", "no Java runtime, {} dropped", describe(call));
        return std::nullopt;
    }
    std::optional<int> result = runtime_->call(call);
    if (!result) log::warn("Bridge", "Java call {} failed", describe(call));
    return result;
}

bool JavaBridge::callStatic(const std::string& className, const std::string& method,
                            JavaArgs args) {
    // Success is a present result, not its value: a void call that went through answers 0.
    return make({JavaTarget::StaticMethod, className, method, std::move(args), JavaReturn::Void})
        .has_value();
}

std::optional<int> JavaBridge::callStaticInt(const std::string& className,
                                             const std::string& method, JavaArgs args) {
    return make({JavaTarget::StaticMethod, className, method, std::move(args), JavaReturn::Int});
}

std::optional<int> JavaBridge::callActivityInt(const std::string& method, JavaArgs args) {
    return make({JavaTarget::ActivityInstance, {}, method, std::move(args), JavaReturn::Int});
}

void JavaBridge::postMessage(std::string objectName, std::string method, std::string arg) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(objectName), std::move(method), std::move(arg)});
}

std::size_t JavaBridge::pendingMessages() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(queue_.begin(), queue_.end(),
                      [](const Message& m) { return m.objectName != kCoverObject; }));
}

void JavaBridge::beginFrame(World& world) {
    std::vector<Message> batch;
    {
        std::lock_guard lock(mutex_);
        // Emptying the queue in one swap frees the lock before handlers run. A handler that led to
        // `postMessage` on this thread would otherwise lock `mutex_` twice, which std::mutex does
        // not allow.
        batch.swap(queue_);
    }
    if (tap_) tap_->notices(world, batch);
    // A handler may make calls whose answers post new messages: those wait for the next frame.
    for (const Message& m : batch) {
        if (m.objectName == kCoverObject)
            applyCover(world, m.method == "shown");
        else
            world.sendMessage(m.objectName, m.method, m.arg);
    }
    // Again each covered frame: a sound device that opened under the cover is paused too.
    if (covered_)
        if (auto* audio = world.service<AudioBackend>()) audio->setPaused(true);
}

void JavaBridge::reportCover(bool covered) {
    postMessage(kCoverObject, covered ? "shown" : "hidden");
}

void JavaBridge::applyCover(World& world, bool covered) {
    // Reports are not counted: after shown, shown, hidden the game goes on, since the second shown
    // changes nothing.
    if (covered == covered_) return;
    covered_ = covered;
    log::info("Bridge", "{}",
              covered ? "a host screen covers the game: it stands still"
                      : "the host screen is gone: the game goes on");
    world.setSuspended(covered);
    if (auto* audio = world.service<AudioBackend>()) audio->setPaused(covered);
}

}  // namespace platform
