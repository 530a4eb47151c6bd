#pragma once
// The GL driver, loaded ahead of the window's context. Making a window's GL context spends most of
// its time loading the driver: mapping and relocating its libraries (a software driver brings a
// whole compiler) and setting it up. None of that needs the window, so this loads the same driver
// through EGL without any display, on a second thread, while SDL connects to the display; the
// window's context then finds the driver's libraries loaded. Where EGL, or its platform without a
// display, is missing, it does nothing and the window opens as it always did.

#include <thread>

namespace platform {

class GlDriverWarmup {
  public:
    /// Starts loading, unless the process has no display to open a window on.
    GlDriverWarmup();
    /// Waits, then lets go of its EGL display: the driver stays loaded for the contexts made since.
    ~GlDriverWarmup();
    GlDriverWarmup(const GlDriverWarmup&) = delete;
    GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

    /// Returns once the driver is loaded, or failed to. Call before the window's context is made:
    /// no driver promises to survive being set up by two threads at once.
    void wait();

  private:
    void load();

    std::thread thread_;
    void* display_ = nullptr;  // an initialised EGLDisplay
    unsigned (*terminate_)(void*) = nullptr;
};

}  // namespace platform
