#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/sdl/sdl_input.h"
#include "platform/net/image_library.h"
#include "platform/render/gl_driver_warmup.h"

namespace platform {

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool textInput = false;
    ~Handles() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

Window::Window() = default;
Window::~Window() = default;

namespace {
struct ContextKind {
    int profile;
    int major;
    int minor;
};
// GL ES 3.0 first (what a phone has); desktop GL 3.3 core where a driver offers no ES context.
constexpr ContextKind kContextKinds[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
                                         {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
    // Where the opening's time goes, for the log: milliseconds from the start of each step.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    auto since = [&started] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started)
            .count();
    };
    // Touches are read as touches; synthetic mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL's core before the GL driver starts loading: it opens the session bus's library, and the
    // dynamic loader opens one library at a time, so opened during the driver's loading it would
    // wait for the whole driver, and hold up the display's connection as long.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    const long long core = since();
    auto glDriver = std::make_unique<GlDriverWarmup>();  // beside SDL's connection to the display
    const int videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);  // the video holds on to the events while it runs
    if (videoStarted != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back on a window nobody sees; that counts as no display unless it
    // was asked for by name (SDL_VIDEODRIVER=offscreen still gives screenshots without X).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        if (error) *error = "SDL found only its " + driver + " video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    const long long display = since();
    if (options.displayFound) options.displayFound();
    std::unique_ptr<Window> w(new Window());
    w->driverWarmup_ = std::move(glDriver);
    w->handles_ = std::make_unique<Handles>();
    Handles& h = *w->handles_;
    std::string lastError;
    w->driverWarmup_->wait();
    const long long driverLoaded = since();
    long long windowMade = 0;
    for (const ContextKind& kind : kContextKinds) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        h.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        windowMade = since();
        if (h.window) h.context = SDL_GL_CreateContext(h.window);
        if (h.context) break;
        lastError = SDL_GetError();
        if (h.window) SDL_DestroyWindow(h.window);
        h.window = nullptr;
    }
    if (!h.context) {
        if (error) *error = "no GL ES 3.0 or GL 3.3 context: " + lastError;
        return nullptr;
    }
    SDL_GL_MakeCurrent(h.window, h.context);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->glVersion_ = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";

    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    // Swaps are not always paced even when the driver accepts an interval (a virtual display has
    // no refresh), so the cap stays on at the display's rate.
    SDL_DisplayMode mode;
    int fps = options.fallbackFps;
    if (w->vsync_ && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(h.window), &mode) == 0 &&
        mode.refresh_rate > fps)
        fps = mode.refresh_rate;
    w->capSeconds_ = fps > 0 ? 1.0 / fps : 0.0;
    w->lastPresent_ = std::chrono::steady_clock::now();
    w->input_ = std::make_unique<SdlInput>();
    SDL_StopTextInput();
    int depthBits = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    log::info("window", "{} video, GL {}, {}-bit depth, vsync {}", SDL_GetCurrentVideoDriver(),
              w->glVersion_, depthBits, w->vsync_ ? "on" : "off");
    log::debug("window",
               "opening: SDL's core at {} ms, display at {} ms, GL driver at {} ms, window at {} "
               "ms, GL context at {} ms",
               core, display, driverLoaded, windowMade, since());
    return w;
}

void Window::openGamepads() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::warn("window", "no gamepad support: {}", SDL_GetError());
}

bool Window::pollEvents(Input& input) {
    int width = 0, height = 0;
    SDL_GetWindowSize(handles_->window, &width, &height);
    input.setScreenSize(Vec2(width, height));
    bool open = true;
    SDL_Event e;
    keyPresses_.clear();
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            switch (e.key.keysym.sym) {
                case SDLK_SPACE:
                    keyPresses_.push_back("space");
                    break;
                case SDLK_LEFT:
                    keyPresses_.push_back("left");
                    break;
                case SDLK_RIGHT:
                    keyPresses_.push_back("right");
                    break;
                case SDLK_UP:
                    keyPresses_.push_back("up");
                    break;
                case SDLK_DOWN:
                    keyPresses_.push_back("down");
                    break;
                case SDLK_ESCAPE:
                    keyPresses_.push_back("escape");
                    break;
                default:
                    break;
            }
        }
        if (!input_->handle(e, input)) open = false;
    }
    input_->flush(input);
    return open;
}

void Window::syncTextInput(const Input& input) {
    const bool want = input.focusedField() != nullptr;
    if (want == handles_->textInput) return;
    handles_->textInput = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

Vec2 Window::drawableSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(handles_->window, &width, &height);
    return Vec2(width, height);
}

void Window::present() {
    SDL_GL_SwapWindow(handles_->window);
    if (driverWarmup_ && !driverWarmupReleased_) {
        driverWarmup_->release();
        driverWarmupReleased_ = true;
    }
    if (capSeconds_ > 0.0) {
        const auto due =
            lastPresent_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(capSeconds_));
        const auto now = std::chrono::steady_clock::now();
        if (due > now) std::this_thread::sleep_until(due);
        // A late frame does not earn the next one extra time.
        lastPresent_ = due > now ? due : now;
    } else {
        lastPresent_ = std::chrono::steady_clock::now();
    }
}

bool Window::saveScreenshot(const std::string& path) const {
    const Vec2 size = drawableSize();
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top; PNG rows top to bottom.
    std::vector<unsigned char> flipped(pixels.size());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[std::size_t(y) * row], &pixels[std::size_t(height - 1 - y) * row],
                    row);
    for (std::size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;  // the window is opaque
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        flipped.data(), width, height, 32, static_cast<int>(row), SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const ImageLibrary* images = ImageLibrary::get();
    SDL_RWops* file = images ? SDL_RWFromFile(path.c_str(), "wb") : nullptr;
    const bool ok = file && images->savePng(surface, file, 1) == 0;
    if (!ok) log::warn("window", "screenshot {} not written: {}", path, SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform
