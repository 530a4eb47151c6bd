/*
 * Scripts the recording host's answer to showVideo: onVideoFailed alone when videos are set to
 * fail, otherwise onVideoShow followed by onVideoComplete.
 */
#include "app/headless_host.h"

#include <vector>

void scriptHeadlessHost(platform::Engine& engine) {
    platform::RecordingHost* host = engine.recordingHost();
    if (!host) return;
    std::vector<platform::HostNotice> notices;
    if (engine.options().host.videosFail) {
        notices.push_back({"onVideoFailed", ""});
    } else {
        notices.push_back({"onVideoShow", ""});
        notices.push_back({"onVideoComplete", ""});
    }
    host->reply("showVideo", std::move(notices));
}
