// Sanitizer settings of a program that runs the Java virtual machine in its process (the JNI
// tests; the executable of a sanitizer build), built into the program so that they hold however
// it is started (CTest, by hand, under the sanitizer build's own ASAN_OPTIONS, which add to these).
// They only take effect in a sanitizer build.

extern "C" {

// The Java virtual machine takes SIGSEGV for its own null checks and safepoints: the address
// sanitizer must leave that signal to it.
const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}

// What the virtual machine allocates it keeps until the process ends; the game's leaks are still
// reported.
const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}

}  // extern "C"
