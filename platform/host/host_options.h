#pragma once
// What the host behind the Java bridge answers, and how an engine makes its host. The engine
// itself knows no host: the executable hands it the desktop host's factory, a phone build its own,
// and without one the recording host answers (headless runs, tests).

#include <functional>
#include <memory>
#include <string>

#include "platform/bridge/java_bridge.h"
#include "platform/bridge/java_call.h"

namespace platform {

class World;

struct HostOptions {
    /// What "getGGtype" answers: 0 switches ads off, 1 to 3 pick the pacing class, 4 none.
    int adType = 2;
    /// No rewarded video is ever available ("onVideoFailed").
    bool videosFail = false;
    /// Length of a rewarded or full-screen video, real seconds.
    float videoSeconds = 5.0f;
    /// How long a toast stays, real seconds.
    float toastSeconds = 2.0f;
    /// What "getLanguageType" answers.
    int languageType = 2;
    /// The native-ad data text sent for each self-rendered ad request; empty: data of the host's
    /// own ads, whose pictures its loopback picture server serves.
    std::string nativeAdData;
    /// With no `nativeAdData`, whether the host has self-rendered ads at all (else: empty data).
    bool nativeAds = true;
    /// The Java class whose static methods the host answers.
    std::string hostClass = kHostActivityClass;
    /// The scene object that receives the notices.
    std::string noticeObject = "ADManager";
};

/// Makes the host that answers the bridge; null when it cannot (the recording host answers then).
/// A host that is also a `System` joins the frame.
using HostFactory =
    std::function<std::unique_ptr<JavaRuntime>(World&, JavaBridge&, const HostOptions&)>;

}  // namespace platform
