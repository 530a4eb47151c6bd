#pragma once
// The Java side of the bridge over JNI: static methods of Java classes by name, instance methods
// of the current activity, and the native `sendMessage` through which the activity's Java code
// sends its notices to the game. The same runtime serves the phone (the activity comes from SDL,
// see jni_android.h) and the desktop (an embedded virtual machine, see jni_vm.h).
//
// A call that fails on the Java side (no such class or method, a Java exception) is refused: the
// exception is cleared and written to the device log, and the game sees an empty result. Calls
// from a thread that is not attached to the virtual machine are refused the same way.
//
// The device log belongs to the game's thread: lines that Java sends from its own threads wait
// for the start of the next frame (the runtime is a system of the frame).

#include <jni.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/bridge/java_bridge.h"
#include "platform/bridge/java_call.h"

namespace platform {

class JniRuntime : public JavaRuntime, public System {
  public:
    /// `activity` is the current activity (any reference kind; the runtime keeps its own global
    /// one) or null when there is none. Its class loader finds the classes of static calls, as an
    /// app's classes are not visible to threads that native code attached. Notices that this
    /// activity sends go to `bridge`. The native methods are bound on `hostClass`.
    JniRuntime(JavaVM* vm, jobject activity, JavaBridge& bridge,
               const std::string& hostClass = kHostActivityClass);
    ~JniRuntime() override;
    JniRuntime(const JniRuntime&) = delete;
    JniRuntime& operator=(const JniRuntime&) = delete;

    std::optional<int> call(const JavaCall& call) override;
    /// Writes the log lines that Java's threads sent since the last frame.
    void beginFrame(World& world) override;

    /// The JNI environment of the calling thread; null when it is not attached.
    JNIEnv* env() const;
    JavaVM* vm() const { return vm_; }
    /// The activity's global reference, null when there is none.
    jobject activity() const { return activity_; }
    /// The native methods are bound; without them no notice reaches the game.
    bool nativesBound() const { return nativesBound_; }

    /// When a Java exception is pending: clears it, writes `what` and the exception to the device
    /// log and returns true.
    static bool takeException(JNIEnv* env, std::string_view what);

  private:
    std::optional<int> invoke(JNIEnv* env, const JavaCall& call);
    /// A global reference to the class, cached; null (logged) when it cannot be found.
    jclass findClass(JNIEnv* env, const std::string& dotted);
    jmethodID findMethod(JNIEnv* env, jclass cls, const std::string& classKey, const JavaCall& call,
                         const std::string& signature);
    bool bindNatives(JNIEnv* env, const std::string& hostClass);

    JavaVM* vm_;
    JavaBridge& bridge_;
    jobject activity_ = nullptr;      // global
    jclass activityClass_ = nullptr;  // global
    jobject classLoader_ = nullptr;   // global, the activity's
    jmethodID loadClass_ = nullptr;
    bool nativesBound_ = false;
    std::mutex mutex_;                          // the caches; never held across a call into Java
    std::map<std::string, jclass> classes_;     // by dotted name, global references
    std::map<std::string, jmethodID> methods_;  // by class, kind, name and signature
};

}  // namespace platform
