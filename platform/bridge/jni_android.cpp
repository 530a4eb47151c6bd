#ifdef __ANDROID__

#include "platform/bridge/jni_android.h"

#include <SDL_system.h>

#include "platform/core/log.h"

namespace platform {

std::unique_ptr<JniRuntime> startAndroidJavaRuntime(JavaBridge& bridge) {
    // SDL attaches the calling thread and hands out a local reference to its activity.
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) {
        log::error("Jni", "SDL has no Java activity");
        return nullptr;
    }
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) {
        env->DeleteLocalRef(activity);
        log::error("Jni", "no Java virtual machine behind SDL's activity");
        return nullptr;
    }
    auto runtime = std::make_unique<JniRuntime>(vm, activity, bridge, kHostActivityClass);
    env->DeleteLocalRef(activity);
    return runtime;
}

}  // namespace platform

#endif  // __ANDROID__
