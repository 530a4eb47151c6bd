#include "platform/render/gl_driver_warmup.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>

#include "platform/core/shared_library.h"

namespace platform {

GlDriverWarmup::GlDriverWarmup() {
    // Without a display SDL finds no video driver and the game runs headless: it has no use for
    // a GL driver, and would only wait for one.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER"))
        return;
    thread_ = std::thread([this] { load(); });
}

GlDriverWarmup::~GlDriverWarmup() {
    wait();
    if (display_ && terminate_) terminate_(display_);
}

void GlDriverWarmup::wait() {
    if (thread_.joinable()) thread_.join();
}

void GlDriverWarmup::load() {
    static const SharedLibrary egl("libEGL.so.1", "window", LogLevel::Debug);
    if (!egl) return;
    PFNEGLGETPROCADDRESSPROC getProc = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    if (!egl.resolve("eglGetProcAddress", getProc) || !egl.resolve("eglInitialize", initialize) ||
        !egl.resolve("eglTerminate", terminate))
        return;
    const auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
    if (!platformDisplay) return;
    // The display-less platform: it needs no connection to anything, and its driver is the one
    // the window's display uses (the same environment picks it, software or not).
    EGLDisplay display =
        platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !initialize(display, &major, &minor)) return;
    display_ = display;
    terminate_ = reinterpret_cast<unsigned (*)(void*)>(terminate);
}

}  // namespace platform
