#pragma once
// The desktop's Java virtual machine, embedded in the game's process: it runs the host class
// compiled from java/ (the class folder is given at start). JNI allows one virtual machine per
// process and none after it was destroyed, so it starts on first use and lives until exit.

#include <jni.h>

#include <string>

namespace platform {

/// The class folder of the Java host class that this build compiled.
std::string defaultJavaClassPath();

/// The process's virtual machine, started on the first call with `classPath` (later calls return
/// it and ignore their class path). The calling thread is attached. Null, with a one-line reason
/// in `error`, when it cannot start.
JavaVM* embeddedJavaVm(const std::string& classPath, std::string* error = nullptr);

}  // namespace platform
