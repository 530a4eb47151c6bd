#pragma once
// The phone's Java side: the JNI runtime over the virtual machine and activity that SDL runs the
// game in. Only a phone build has it.

#ifdef __ANDROID__

#include <memory>

#include "platform/bridge/java_bridge.h"
#include "platform/bridge/jni_runtime.h"

namespace platform {

/// The runtime for SDL's activity (the game's `org.arena.game.HostActivity`), its notices going
/// to `bridge`. Call it on SDL's main thread, which SDL attaches to Java. Null (logged) when SDL
/// has no activity.
std::unique_ptr<JniRuntime> startAndroidJavaRuntime(JavaBridge& bridge);

}  // namespace platform

#endif  // __ANDROID__
