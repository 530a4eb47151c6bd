/*
 * Stands in for a real host by logging each bridge call and playing back scripted behaviour. A
 * call is recorded first, then it fails, or posts its scripted notices and returns its set value.
 */
#include "platform/host/recording_host.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

RecordingHost::RecordingHost(JavaBridge& bridge, std::string noticeObject)
    : bridge_(bridge), noticeObject_(std::move(noticeObject)) {}

std::optional<int> RecordingHost::call(const JavaCall& call) {
    // Recorded before the failure check, so calls that are made to fail show up in calls() too.
    calls_.push_back(call);
    log::debug("Host", "recorded {}", describe(call));
    // A failing method posts none of its scripted notices, and empty tells the caller that it
    // failed, unlike the 0 of an unscripted method.
    if (std::find(failing_.begin(), failing_.end(), call.method) != failing_.end())
        return std::nullopt;
    if (auto it = replies_.find(call.method); it != replies_.end())
        for (const HostNotice& n : it->second)
            notify(n.method, n.arg);
    if (call.returns == JavaReturn::Void) return 0;
    auto it = answers_.find(call.method);
    return it != answers_.end() ? it->second : 0;
}

std::vector<JavaCall> RecordingHost::callsOf(std::string_view method) const {
    std::vector<JavaCall> out;
    for (const JavaCall& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

int RecordingHost::count(std::string_view method) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const JavaCall& c) { return c.method == method; }));
}

std::vector<std::string> RecordingHost::methods() const {
    std::vector<std::string> out;
    for (const JavaCall& c : calls_)
        out.push_back(c.method);
    return out;
}

// Scripted replies and direct notices share this path, so they reach the same scene object.
void RecordingHost::notify(std::string method, std::string arg) {
    bridge_.postMessage(noticeObject_, std::move(method), std::move(arg));
}

}  // namespace platform
