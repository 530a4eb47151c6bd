#include "platform/bridge/jni_vm.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/core/log.h"

namespace platform {

namespace {

std::mutex vmMutex;
JavaVM* vm = nullptr;

using CreateVm = jint (*)(JavaVM**, void**, void*);
using CreatedVms = jint (*)(JavaVM**, jsize, jsize*);

/// The invocation entry points of libjvm, which is opened on first use and never closed (a
/// virtual machine cannot be unloaded). Where the build's runtime is gone, `JAVA_HOME` names one.
struct JvmLibrary {
    CreateVm create = nullptr;
    CreatedVms created = nullptr;
    std::string error;
};

std::string jvmLibraryPath() {
#ifdef ARENA_JVM_LIBRARY
    if (std::filesystem::exists(ARENA_JVM_LIBRARY)) return ARENA_JVM_LIBRARY;
#endif
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        const std::filesystem::path server = std::filesystem::path(home) / "lib/server/libjvm.so";
        if (std::filesystem::exists(server)) return server.string();
    }
    return "libjvm.so";  // wherever the loader finds one
}

const JvmLibrary& jvmLibrary() {
    static const JvmLibrary lib = [] {
        JvmLibrary out;
        const std::string path = jvmLibraryPath();
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            const char* why = dlerror();
            out.error = fmt::format("no Java runtime at {} ({})", path, why ? why : "?");
            return out;
        }
        out.create = reinterpret_cast<CreateVm>(dlsym(handle, "JNI_CreateJavaVM"));
        out.created = reinterpret_cast<CreatedVms>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
        if (!out.create || !out.created)
            out.error = fmt::format("{} is not a Java runtime (no JNI entry points)", path);
        return out;
    }();
    return lib;
}

}  // namespace

std::string defaultJavaClassPath() {
#ifdef ARENA_JAVA_CLASS_DIR
    return ARENA_JAVA_CLASS_DIR;
#else
    return {};
#endif
}

JavaVM* embeddedJavaVm(const std::string& classPath, std::string* error) {
    const auto fail = [&](std::string reason) -> JavaVM* {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    std::lock_guard lock(vmMutex);
    const JvmLibrary& jvm = jvmLibrary();
    if (!jvm.error.empty()) return fail(jvm.error);
    if (!vm) {
        // A process that already runs one (the game inside a Java program) shares it.
        JavaVM* found = nullptr;
        jsize count = 0;
        if (jvm.created(&found, 1, &count) == JNI_OK && count > 0) vm = found;
    }
    if (!vm) {
        if (classPath.empty() || !std::filesystem::is_directory(classPath))
            return fail(fmt::format("no Java class folder at \"{}\"", classPath));
        std::string classPathOption = "-Djava.class.path=" + classPath;
        std::vector<JavaVMOption> options = {
            {classPathOption.data(), nullptr},
            // Leaves SIGINT, SIGTERM and SIGQUIT to the game.
            {const_cast<char*>("-Xrs"), nullptr},
            // The host is small; a small heap and one collector thread keep the process light.
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = static_cast<jint>(options.size());
        args.options = options.data();
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        const jint rc = jvm.create(&vm, reinterpret_cast<void**>(&env), &args);
        if (rc != JNI_OK) {
            vm = nullptr;
            return fail(fmt::format("the Java virtual machine did not start (JNI error {})", rc));
        }
        log::info("Jni", "Java virtual machine started with classes from {}", classPath);
    }
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_EDETACHED &&
        vm->AttachCurrentThread(&env, nullptr) != JNI_OK)
        return fail("this thread could not attach to the Java virtual machine");
    return vm;
}

}  // namespace platform
