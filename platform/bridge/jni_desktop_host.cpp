/*
 * Runs the Java host class in the embedded virtual machine and passes the game's settings to it.
 * `start` goes in a fixed order: get the machine, make the activity, wrap it in a `JniRuntime`,
 * check the native methods, set the options, then attach. Later game calls go through that
 * runtime, while `setOption` and `query` reach boolean Java methods directly. Both open a local
 * reference frame, clear a pending exception and close the frame again, so references do not pile
 * up on the game's thread.
 */
#include "platform/bridge/jni_desktop_host.h"

#include <fmt/format.h>

#include "platform/bridge/jni_strings.h"
#include "platform/bridge/jni_vm.h"
#include "platform/core/log.h"

namespace platform {

namespace {

constexpr const char* kTag = "Jni";

/// A new activity object of `hostClass`, a local reference; null (logged) when it cannot be made.
jobject makeActivity(JNIEnv* env, const std::string& hostClass, std::string* error) {
    jclass cls = env->FindClass(jniClassName(hostClass).c_str());
    jmethodID init = cls ? env->GetMethodID(cls, "<init>", "()V") : nullptr;
    jobject activity = init ? env->NewObject(cls, init) : nullptr;
    // The exception check stands first so that a failed lookup is cleared even though `activity`
    // is null; a pending exception would spoil the next JNI call.
    if (JniRuntime::takeException(env, fmt::format("making a {}", hostClass)) || !activity) {
        if (error) *error = fmt::format("no Java host class {} in the class path", hostClass);
        return nullptr;
    }
    return activity;
}

}  // namespace

std::unique_ptr<JniDesktopHost> JniDesktopHost::start(JavaBridge& bridge,
                                                      const HostOptions& options,
                                                      const std::string& classPath,
                                                      std::string* error) {
    JavaVM* vm = embeddedJavaVm(classPath, error);
    if (!vm) return nullptr;
    void* e = nullptr;
    vm->GetEnv(&e, JNI_VERSION_1_6);
    JNIEnv* env = static_cast<JNIEnv*>(e);
    if (env->PushLocalFrame(8) != 0) {
        JniRuntime::takeException(env, "no room for local references");
        return nullptr;
    }
    jobject activity = makeActivity(env, options.hostClass, error);
    std::unique_ptr<JniDesktopHost> host;
    if (activity)
        host.reset(new JniDesktopHost(
            std::make_unique<JniRuntime>(vm, activity, bridge, options.hostClass)));
    // Drops the local `activity`. The runtime made its own global reference in its constructor, so
    // the object lives on.
    env->PopLocalFrame(nullptr);
    if (!host) return nullptr;
    // From here on a failing return destroys `host`, whose destructor calls `close` on the
    // activity.
    if (!host->runtime_->nativesBound()) {
        if (error) *error = fmt::format("{} has no native sendMessage", options.hostClass);
        return nullptr;
    }
    // Settings cross as text: 1.5 seconds becomes "1500". The chain stops at the first one
    // refused.
    const bool set =
        host->setOption("adType", fmt::format("{}", options.adType)) &&
        host->setOption("languageType", fmt::format("{}", options.languageType)) &&
        host->setOption("videosFail", options.videosFail ? "true" : "false") &&
        host->setOption("videoMillis", fmt::format("{:.0f}", options.videoSeconds * 1000)) &&
        host->setOption("toastMillis", fmt::format("{:.0f}", options.toastSeconds * 1000)) &&
        host->setOption("nativeAdData", options.nativeAdData) &&
        host->setOption("noticeObject", options.noticeObject);
    const bool attached =
        host->runtime_->call({JavaTarget::ActivityInstance, {}, "attach", {}, JavaReturn::Void})
            .has_value();
    if (!set || !attached) {
        if (error) *error = fmt::format("the Java host {} refused its settings", options.hostClass);
        return nullptr;
    }
    return host;
}

JniDesktopHost::~JniDesktopHost() {
    // `runtime_` still exists here, since members are destroyed only after this body.
    if (!runtime_->call({JavaTarget::ActivityInstance, {}, "close", {}, JavaReturn::Void}))
        log::warn(kTag, "the Java host did not close; its late notices are dropped");
}

bool JniDesktopHost::setOption(const std::string& key, const std::string& value) {
    // A boolean result, which the game's calls never need: made here rather than through them.
    JNIEnv* env = runtime_->env();
    if (!env || !runtime_->activity()) return false;
    if (env->PushLocalFrame(8) != 0) {
        JniRuntime::takeException(env, "setOption");
        return false;
    }
    jclass cls = env->GetObjectClass(runtime_->activity());
    jmethodID id = env->GetMethodID(cls, "setOption", "(Ljava/lang/String;Ljava/lang/String;)Z");
    jboolean ok = JNI_FALSE;
    if (id) {
        jstring k = jni::toJava(env, key);
        // When the first string fails the second is not tried, because an exception may be
        // pending.
        jstring v = k ? jni::toJava(env, value) : nullptr;
        if (v) ok = env->CallBooleanMethod(runtime_->activity(), id, k, v);
    }
    // A missing method leaves an exception pending too, so this one check covers the lookup, the
    // strings and the call.
    const bool threw = JniRuntime::takeException(env, fmt::format("setOption {}", key));
    env->PopLocalFrame(nullptr);
    if (!threw && !ok) log::warn(kTag, "the Java host refused the setting {}={}", key, value);
    return !threw && ok;
}

std::optional<bool> JniDesktopHost::query(const std::string& method) {
    JNIEnv* env = runtime_->env();
    if (!env || !runtime_->activity()) return std::nullopt;
    if (env->PushLocalFrame(8) != 0) {
        JniRuntime::takeException(env, "query");
        return std::nullopt;
    }
    jclass cls = env->GetObjectClass(runtime_->activity());
    jmethodID id = env->GetMethodID(cls, method.c_str(), "()Z");
    std::optional<bool> result;
    if (id) result = env->CallBooleanMethod(runtime_->activity(), id) == JNI_TRUE;
    // A value read after a throw means nothing, so it is withdrawn; a missing method has already
    // left `result` empty.
    if (JniRuntime::takeException(env, fmt::format("query {}", method))) result.reset();
    env->PopLocalFrame(nullptr);
    return result;
}

}  // namespace platform
