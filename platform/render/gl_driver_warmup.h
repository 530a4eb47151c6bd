#pragma once
// The GL driver, loaded ahead of the window's context. Making a window's GL context spends most of
// its time loading the driver: mapping and relocating its libraries (a software driver brings a
// whole compiler) and setting it up. None of that needs the window, so this loads the same driver
// through EGL without any display, on a second thread, while SDL connects to the display; the
// window's context then finds the driver's libraries loaded. Where EGL, or its platform without a
// display, is missing, it does nothing and the window opens as it always did.
//
// Then, while the window is made, it compiles one small shader in a context of its own and holds
// that context until `release`. A driver builds its shader compiler's tables (the built-in
// functions) on a process's first compile and frees them once no context that compiled is left:
// held here, they are there when the window's context compiles its first shaders, which would
// otherwise build them on the thread that draws the first frame.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class GlDriverWarmup {
  public:
    /// Starts loading, unless the process has no display to open a window on.
    GlDriverWarmup();
    /// Releases, then waits for the thread; the driver stays loaded for the contexts made since.
    ~GlDriverWarmup();
    GlDriverWarmup(const GlDriverWarmup&) = delete;
    GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

    /// Returns once the driver is loaded, or failed to. Call before the window's context is made:
    /// no driver promises to survive being set up by two threads at once. Making and using
    /// contexts on two threads at once is what GL drivers do support.
    void wait();
    /// The window's context has compiled the shaders of its first frame: the thread lets go of
    /// its context and display, and ends.
    void release();

  private:
    void run();
    bool load();
    void warmCompiler();
    void letGo();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool loaded_ = false;
    bool released_ = false;
    // EGL's handles and entry points, while the thread holds them.
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* (*getProc_)(const char*) = nullptr;
};

}  // namespace platform
