/*
 * Makes the game's Java calls through JNI and receives the native methods that the host activity
 * calls. A call opens a local reference frame, finds its class and method through two caches,
 * converts the arguments and turns a Java exception into a log line and nullopt. In the other
 * direction, `sendMessage` and `nativeCover` look up the calling activity in `receivers` and post
 * to its bridge. The constructor enters the activity there and binds the native methods; the
 * destructor takes it out again. Log lines from other threads wait in `pendingLines` until
 * `beginFrame` runs on the game's thread.
 */
#include "platform/bridge/jni_runtime.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/bridge/jni_strings.h"
#include "platform/core/log.h"

namespace platform {

namespace {

constexpr const char* kTag = "Jni";
constexpr jint kJniVersion = JNI_VERSION_1_6;
// Every call makes at most one local reference per argument plus a few of its own.
constexpr jint kLocalFrame = 16;

/// The activities whose notices reach the game, each with its bridge. Java sends notices from its
/// own threads, so the list is locked; a runtime leaves it before its bridge goes away.
struct Receiver {
    // Compared with `IsSameObject`, because Java passes a local reference to the same object and
    // the two handles differ.
    jobject activity;  // global
    JavaBridge* bridge;
};
std::mutex receiversMutex;
std::vector<Receiver> receivers;

/// Log lines from Java's threads, waiting for the game's thread (the one that made the latest
/// runtime), which writes them at the start of its next frame.
std::mutex pendingLinesMutex;
std::vector<LogLine> pendingLines;
std::thread::id gameThread;

void writeLine(LogLevel level, std::string_view tag, std::string text) {
    {
        std::lock_guard lock(pendingLinesMutex);
        // The check needs the lock because `gameThread` is rewritten by each new runtime. On the
        // game's thread the line is written below, after the lock is released.
        if (std::this_thread::get_id() != gameThread) {
            pendingLines.push_back({level, std::string(tag), std::move(text)});
            return;
        }
    }
    log::write(level, tag, text);
}

/// The activity's `sendMessage(object, method, arg)`: a notice for a scene object.
void JNICALL sendMessage(JNIEnv* env, jobject self, jstring object, jstring method, jstring arg) {
    const std::string objectName = jni::fromJava(env, object);
    const std::string methodName = jni::fromJava(env, method);
    if (objectName.empty() || methodName.empty()) {
        writeLine(LogLevel::Warn, kTag, "notice without an object or a method dropped");
        return;
    }
    // Held until the post is done: the runtime's destructor takes the same lock, so it cannot
    // remove the receiver while its bridge is in use. The bridge's own lock is taken inside this
    // one, so code that holds a bridge's lock must not wait for this mutex.
    std::lock_guard lock(receiversMutex);
    for (const Receiver& r : receivers)
        if (env->IsSameObject(r.activity, self)) {
            r.bridge->postMessage(objectName, methodName, jni::fromJava(env, arg));
            return;
        }
    writeLine(LogLevel::Warn, kTag,
              fmt::format("notice {} for {} from an activity the game does not run dropped",
                          methodName, objectName));
}

/// The activity's `nativeCover(covered)`: a full-screen screen of the host covers the game, or
/// no longer does.
void JNICALL nativeCover(JNIEnv* env, jobject self, jboolean covered) {
    std::lock_guard lock(receiversMutex);
    for (const Receiver& r : receivers)
        if (env->IsSameObject(r.activity, self)) {
            // Only queues the report; the world is suspended on the game's thread at the bridge's
            // next `beginFrame`.
            r.bridge->reportCover(covered == JNI_TRUE);
            return;
        }
    writeLine(LogLevel::Warn, kTag,
              "a cover report from an activity the game does not run dropped");
}

/// The activity's `nativeLog(text)`: a line of the device log.
void JNICALL nativeLog(JNIEnv* env, jobject, jstring text) {
    writeLine(LogLevel::Info, "JavaHost", jni::fromJava(env, text));
}

// Call it with no exception pending. The method is looked up on Object, but the call is virtual,
// so the exception's own `toString` runs. That may throw in turn, which is cleared here and
// answered with a fixed text.
std::string describeThrowable(JNIEnv* env, jthrowable t) {
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString =
        objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    jstring text = toString ? static_cast<jstring>(env->CallObjectMethod(t, toString)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "an exception that could not be described";
    }
    std::string s = jni::fromJava(env, text);
    if (text) env->DeleteLocalRef(text);
    if (objectClass) env->DeleteLocalRef(objectClass);
    return s;
}

/// Where the exception was thrown: the first frames of its stack, "a.B.m(B.java:12) < ...".
std::string throwSite(JNIEnv* env, jthrowable t) {
    constexpr jsize kFrames = 3;
    std::string site;
    if (env->PushLocalFrame(kFrames + 4) != 0) {
        env->ExceptionClear();
        return site;
    }
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID getStack =
        throwable ? env->GetMethodID(throwable, "getStackTrace", "()[Ljava/lang/StackTraceElement;")
                  : nullptr;
    auto frames =
        getStack ? static_cast<jobjectArray>(env->CallObjectMethod(t, getStack)) : nullptr;
    jclass objectClass = frames ? env->FindClass("java/lang/Object") : nullptr;
    jmethodID toString =
        objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    // A stack of 12 frames gives 3 and a stack of 2 gives 2. When a lookup above failed n is 0, so
    // the null `frames` is never read.
    const jsize n = toString ? std::min(env->GetArrayLength(frames), kFrames) : 0;
    for (jsize i = 0; i < n && !env->ExceptionCheck(); ++i) {
        jobject frame = env->GetObjectArrayElement(frames, i);
        auto text = frame ? static_cast<jstring>(env->CallObjectMethod(frame, toString)) : nullptr;
        if (env->ExceptionCheck()) break;
        site += (i > 0 ? " < " : "") + jni::fromJava(env, text);
    }
    env->ExceptionClear();  // a stack that cannot be read leaves the site short, nothing more
    env->PopLocalFrame(nullptr);
    return site;
}

}  // namespace

// Returns false and does nothing when no exception is pending, so it can follow a JNI step
// directly. The exception is fetched and cleared before it is described, because describing it
// makes JNI calls that are not allowed while one is pending.
bool JniRuntime::takeException(JNIEnv* env, std::string_view what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable t = env->ExceptionOccurred();
    env->ExceptionClear();
    writeLine(LogLevel::Error, kTag, fmt::format("{}: {}", what, describeThrowable(env, t)));
    if (const std::string site = throwSite(env, t); !site.empty())
        writeLine(LogLevel::Debug, kTag, "thrown at " + site);
    env->DeleteLocalRef(t);
    return true;
}

JniRuntime::JniRuntime(JavaVM* vm, jobject activity, JavaBridge& bridge,
                       const std::string& hostClass)
    : vm_(vm), bridge_(bridge) {
    {
        std::lock_guard lock(pendingLinesMutex);
        // Set before anything else, so that lines written by the rest of this constructor go
        // straight to the log.
        gameThread = std::this_thread::get_id();
    }
    JNIEnv* e = env();
    if (!e) {
        log::error(kTag, "the Java runtime was made on a thread that is not attached to Java");
        return;
    }
    if (e->PushLocalFrame(kLocalFrame) != 0) {
        takeException(e, "no room for local references");
        return;
    }
    if (activity) {
        // The reference passed in is usable only for a limited time and on one thread. The global
        // one serves later calls and the comparisons made on Java's threads.
        activity_ = e->NewGlobalRef(activity);
        jclass cls = e->GetObjectClass(activity);
        activityClass_ = static_cast<jclass>(e->NewGlobalRef(cls));
        // Each lookup runs only when the one before it left no exception pending.
        jclass classClass = e->FindClass("java/lang/Class");
        jclass loaderClass = classClass ? e->FindClass("java/lang/ClassLoader") : nullptr;
        jmethodID getLoader =
            loaderClass ? e->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;")
                        : nullptr;
        // FindClass on a native thread may search only the system class loader, which does not
        // know an app's classes on Android. The activity's own loader does, so it is kept for
        // `findClass`.
        loadClass_ = getLoader ? e->GetMethodID(loaderClass, "loadClass",
                                                "(Ljava/lang/String;)Ljava/lang/Class;")
                               : nullptr;
        jobject loader = loadClass_ ? e->CallObjectMethod(cls, getLoader) : nullptr;
        if (takeException(e, "the activity's class loader") || !loader)
            loadClass_ = nullptr;  // classes come from FindClass instead
        else
            classLoader_ = e->NewGlobalRef(loader);
        std::lock_guard lock(receiversMutex);
        // Entered before the natives are bound, so a notice sent as soon as binding is done finds
        // its bridge.
        receivers.push_back({activity_, &bridge_});
    }
    nativesBound_ = bindNatives(e, hostClass);
    e->PopLocalFrame(nullptr);
}

JniRuntime::~JniRuntime() {
    {
        std::lock_guard lock(receiversMutex);
        // Leaving the list comes first: a later notice is then dropped with a log line. Comparing
        // handles is enough here, since the list holds this very global reference.
        std::erase_if(receivers, [&](const Receiver& r) { return r.activity == activity_; });
    }
    JNIEnv* e = env();
    if (!e) return;  // the references stay with the virtual machine; it outlives the game
    for (auto& [name, cls] : classes_)
        e->DeleteGlobalRef(cls);
    if (classLoader_) e->DeleteGlobalRef(classLoader_);
    if (activityClass_) e->DeleteGlobalRef(activityClass_);
    if (activity_) e->DeleteGlobalRef(activity_);
}

void JniRuntime::beginFrame(World&) {
    std::vector<LogLine> lines;
    {
        std::lock_guard lock(pendingLinesMutex);
        // A frame on another thread leaves the lines queued for the game's thread.
        if (std::this_thread::get_id() != gameThread) return;
        lines.swap(pendingLines);
    }
    for (const LogLine& l : lines)
        log::write(l.level, l.tag, l.text);
}

JNIEnv* JniRuntime::env() const {
    // A JNIEnv belongs to one thread, so it is asked for on each use and not stored. GetEnv does
    // not attach a thread; on one that is not attached the answer is null.
    void* e = nullptr;
    if (!vm_ || vm_->GetEnv(&e, kJniVersion) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(e);
}

// Ties the C++ functions to the Java methods of the same name and signature. True means that
// `sendMessage` and `nativeLog` are bound, whether or not `nativeCover` is.
bool JniRuntime::bindNatives(JNIEnv* env, const std::string& hostClass) {
    jclass cls = findClass(env, hostClass);
    if (!cls) return false;
    const JNINativeMethod natives[] = {
        {const_cast<char*>("sendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&sendMessage)},
        {const_cast<char*>("nativeLog"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&nativeLog)},
    };
    if (env->RegisterNatives(cls, natives, 2) != JNI_OK) {
        takeException(env, fmt::format("{} lacks the native sendMessage or nativeLog", hostClass));
        return false;
    }
    // Bound on its own: a host class without it still talks to the game, but cannot hold the
    // game still under its full-screen ads.
    const JNINativeMethod cover = {const_cast<char*>("nativeCover"), const_cast<char*>("(Z)V"),
                                   reinterpret_cast<void*>(&nativeCover)};
    if (env->RegisterNatives(cls, &cover, 1) != JNI_OK)
        takeException(env, fmt::format("{} lacks the native nativeCover: the game will not stand "
                                       "still under its full-screen ads",
                                       hostClass));
    return true;
}

// The result is a global reference owned by `classes_`; callers must not delete it. The lock is
// not held while the class is loaded, because `loadClass` runs Java code. Two threads may
// therefore load the same class, and the later one keeps the first one's entry.
jclass JniRuntime::findClass(JNIEnv* env, const std::string& dotted) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = classes_.find(dotted); it != classes_.end()) return it->second;
    }
    jclass local = nullptr;
    if (classLoader_) {
        jstring name = jni::toJava(env, dotted);
        if (name)
            local = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, name));
    } else {
        // FindClass wants slashes, "org/arena/game/HostActivity", while `loadClass` above takes
        // the dotted name as it is.
        local = env->FindClass(jniClassName(dotted).c_str());
    }
    if (takeException(env, fmt::format("no Java class {}", dotted)) || !local) return nullptr;
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::lock_guard lock(mutex_);
    auto [it, added] = classes_.emplace(dotted, global);
    if (!added) env->DeleteGlobalRef(global);  // another thread cached it meanwhile
    return it->second;
}

jmethodID JniRuntime::findMethod(JNIEnv* env, jclass cls, const std::string& classKey,
                                 const JavaCall& call, const std::string& signature) {
    const bool isStatic = call.target == JavaTarget::StaticMethod;
    // The signature keeps overloads apart and the word static keeps the two kinds apart. A void
    // `showNative` with three ints gets "org.arena.game.HostActivity static showNative(III)V", and
    // `attach` on the activity gets "<activity> attach()V".
    const std::string key = classKey + (isStatic ? " static " : " ") + call.method + signature;
    {
        std::lock_guard lock(mutex_);
        if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    }
    // Method ids stay valid while their class is loaded: the cache holds the class.
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, call.method.c_str(), signature.c_str())
                            : env->GetMethodID(cls, call.method.c_str(), signature.c_str());
    if (takeException(env,
                      fmt::format("no Java method {}{} on {}", call.method, signature, classKey)) ||
        !id)
        return nullptr;
    std::lock_guard lock(mutex_);
    // A method id is not a reference, so when another thread stored the same one first there is
    // nothing to release.
    methods_.emplace(key, id);
    return id;
}

std::optional<int> JniRuntime::call(const JavaCall& call) {
    JNIEnv* e = env();
    if (!e) {
        writeLine(LogLevel::Warn, kTag,
                  describe(call) + " refused: the calling thread is not attached to Java");
        return std::nullopt;
    }
    // Each string argument takes one local reference, so the frame grows with the call: three
    // arguments ask for room for 19.
    if (e->PushLocalFrame(kLocalFrame + static_cast<jint>(call.args.size())) != 0) {
        takeException(e, "no room for local references");
        return std::nullopt;
    }
    std::optional<int> result = invoke(e, call);
    // Frees the argument strings and other local references on the failing paths of `invoke` as
    // well, which is why it can return early without cleaning up.
    e->PopLocalFrame(nullptr);
    return result;
}

// Runs inside the local frame opened by `call`. Nullopt covers a missing activity, class or
// method, a failed argument and a Java exception.
std::optional<int> JniRuntime::invoke(JNIEnv* env, const JavaCall& call) {
    const std::string signature = jniSignature(call);
    jclass cls = nullptr;
    std::string classKey;
    if (call.target == JavaTarget::ActivityInstance) {
        if (!activity_) {
            log::warn(kTag, "{} refused: there is no activity", describe(call));
            return std::nullopt;
        }
        cls = activityClass_;
        // Cannot clash with a class name in the method cache, as it is not a Java identifier.
        classKey = "<activity>";
    } else {
        cls = findClass(env, call.className);
        classKey = call.className;
    }
    if (!cls) return std::nullopt;
    jmethodID id = findMethod(env, cls, classKey, call, signature);
    if (!id) return std::nullopt;

    // Must hold the arguments in the order of the signature, for JNI reads each jvalue by the type
    // named there: `i` for I, `l` for a string.
    std::vector<jvalue> args(call.args.size());
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (const int* n = std::get_if<int>(&call.args[i])) {
            args[i].i = *n;
        } else {
            args[i].l = jni::toJava(env, std::get<std::string>(call.args[i]));
            // Stops before the call is made, so Java never sees a null in place of a string that
            // could not be converted.
            if (!args[i].l) {
                takeException(env, fmt::format("{}: an argument", describe(call)));
                return std::nullopt;
            }
        }
    }
    const bool isStatic = call.target == JavaTarget::StaticMethod;
    const bool returnsInt = call.returns == JavaReturn::Int;
    // Stays 0 for a void call, which tells success apart from nullopt.
    int value = 0;
    if (isStatic && returnsInt)
        value = env->CallStaticIntMethodA(cls, id, args.data());
    else if (isStatic)
        env->CallStaticVoidMethodA(cls, id, args.data());
    else if (returnsInt)
        value = env->CallIntMethodA(activity_, id, args.data());
    else
        env->CallVoidMethodA(activity_, id, args.data());
    // Checked before `value` is used, because the number returned by a call that threw has no
    // meaning.
    if (takeException(env, fmt::format("{} threw", describe(call)))) return std::nullopt;
    return value;
}

}  // namespace platform
