#include "platform/render/gl_driver_warmup.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/shared_library.h"

namespace platform {

namespace {

const SharedLibrary& egl() {
    static const SharedLibrary library("libEGL.so.1", "window", LogLevel::Debug);
    return library;
}

/// Whether the space-separated `list` names `extension`.
bool listed(const char* list, const char* extension) {
    const std::size_t length = std::strlen(extension);
    for (const char* at = list; at && (at = std::strstr(at, extension)); at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

}  // namespace

GlDriverWarmup::GlDriverWarmup() {
    // Without a display SDL finds no video driver and the game runs headless: it has no use for
    // a GL driver, and would only wait for one.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER"))
        return;
    thread_ = std::thread([this] { run(); });
}

GlDriverWarmup::~GlDriverWarmup() {
    release();
    if (thread_.joinable()) thread_.join();
}

void GlDriverWarmup::wait() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return loaded_; });
}

void GlDriverWarmup::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

void GlDriverWarmup::run() {
    const bool loaded = load();
    {
        std::lock_guard lock(mutex_);
        loaded_ = true;
    }
    changed_.notify_all();
    if (!loaded) return;
    warmCompiler();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
    }
    letGo();
}

bool GlDriverWarmup::load() {
    if (!egl()) return false;
    PFNEGLGETPROCADDRESSPROC getProc = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    if (!egl().resolve("eglGetProcAddress", getProc) || !egl().resolve("eglInitialize", initialize))
        return false;
    const auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
    if (!platformDisplay) return false;
    // The display-less platform: it needs no connection to anything, and its driver is the one
    // the window's display uses (the same environment picks it, software or not).
    EGLDisplay display =
        platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !initialize(display, &major, &minor)) return false;
    display_ = display;
    getProc_ = reinterpret_cast<void* (*)(const char*)>(getProc);
    return true;
}

void GlDriverWarmup::warmCompiler() {
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLBINDAPIPROC bindApi = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    if (!egl().resolve("eglQueryString", queryString) || !egl().resolve("eglBindAPI", bindApi) ||
        !egl().resolve("eglCreateContext", createContext) ||
        !egl().resolve("eglMakeCurrent", makeCurrent))
        return;
    // A context with neither a configuration nor a surface: it only compiles.
    const char* extensions = queryString(display_, EGL_EXTENSIONS);
    if (!listed(extensions, "EGL_KHR_surfaceless_context") ||
        !(listed(extensions, "EGL_KHR_no_config_context") ||
          listed(extensions, "EGL_MESA_configless_context")) ||
        !bindApi(EGL_OPENGL_ES_API))
        return;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = createContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return;
    context_ = context;
    if (!makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return;
    // The entry points of this context (GL's own headers would bring a second way of calling GL
    // into the one the renderer uses).
    using CreateShader = unsigned (*)(unsigned kind);
    using ShaderSource =
        void (*)(unsigned shader, int count, const char* const* text, const int* lengths);
    using OneShader = void (*)(unsigned shader);
    const auto create = reinterpret_cast<CreateShader>(getProc_("glCreateShader"));
    const auto source = reinterpret_cast<ShaderSource>(getProc_("glShaderSource"));
    const auto compile = reinterpret_cast<OneShader>(getProc_("glCompileShader"));
    const auto remove = reinterpret_cast<OneShader>(getProc_("glDeleteShader"));
    if (create && source && compile && remove) {
        constexpr unsigned kFragmentShader = 0x8B30;  // GL_FRAGMENT_SHADER
        const char* text = "void main() { gl_FragColor = vec4(1.0); }\n";
        if (const unsigned shader = create(kFragmentShader)) {
            source(shader, 1, &text, nullptr);
            compile(shader);
            remove(shader);
        }
    }
    makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void GlDriverWarmup::letGo() {
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLRELEASETHREADPROC releaseThread = nullptr;
    if (context_ && egl().resolve("eglDestroyContext", destroyContext))
        destroyContext(display_, context_);
    if (egl().resolve("eglTerminate", terminate)) terminate(display_);
    if (egl().resolve("eglReleaseThread", releaseThread)) releaseThread();
    context_ = nullptr;
    display_ = nullptr;
#if defined(__GLIBC__)
    // What the driver freed here stays in this thread's heap, unused by the rest of the game (about
    // 2 MB with the software rasteriser): handed back.
    malloc_trim(0);
#endif
}

}  // namespace platform
