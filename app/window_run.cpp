#include "app/window_run.h"

#include <cstdio>

#if defined(ARENA_HAS_WINDOW)

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/sdl/sdl_mixer_audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace app {

namespace {
// The scene a window opens with when none is asked for.
constexpr const char* kDefaultScene = "Showcase";

/// The stored settings file: in `dataDir`, else under the desktop's data folder; in memory when
/// no folder can be made (the game still plays, it only forgets).
std::string settingsPath(const std::string& dataDir) {
    namespace fs = std::filesystem;
    fs::path dir;
    if (!dataDir.empty()) {
        dir = dataDir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "arena";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "arena";
    } else {
        return ":memory:";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        platform::log::warn("app", "settings folder {} not made ({}); nothing will be kept",
                            dir.string(), ec.message());
        return ":memory:";
    }
    return (dir / "settings.db").string();
}

}  // namespace

std::optional<int> runInWindow(const WindowRunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::open({}, &error);
    if (!window) {
        std::fprintf(stderr, "arena: no display (%s); running headless\n", error.c_str());
        return std::nullopt;
    }
    std::unique_ptr<platform::Renderer> renderer = platform::Renderer::create();
    if (!renderer) {
        std::fprintf(stderr, "arena: the renderer did not start; running headless\n");
        return std::nullopt;
    }

    // The audio device opens after the first frame is on screen: finding one can take a while.
    // Declared before the engine, so that it outlives every object that may play a sound.
    std::unique_ptr<platform::SdlMixerAudio> audio;
    platform::EngineOptions engineOptions;
    engineOptions.seed = options.seed;
    engineOptions.settingsPath = settingsPath(options.dataDir);
    platform::Engine engine(engineOptions);

    const std::string scene = options.scene.empty() ? kDefaultScene : options.scene;
    if (!engine.world().loadSceneNow(scene)) {
        std::fprintf(stderr, "arena: no scene named %s\n", scene.c_str());
        return 2;
    }

    platform::World& world = engine.world();
    auto last = Clock::now();
    const auto loopStart = last;
    long frame = 0;
    bool open = true;
    while (open) {
        open = window->pollEvents(engine.input());
        const auto now = Clock::now();
        world.step(std::chrono::duration<float>(now - last).count());
        last = now;
        window->syncTextInput(engine.input());
        renderer->draw(world, window->drawableSize());
        ++frame;
        const double elapsed = std::chrono::duration<double>(Clock::now() - loopStart).count();
        const bool done = !open || (options.frames > 0 && frame >= options.frames) ||
                          (options.seconds > 0.0 && elapsed >= options.seconds);
        if (done) {
            open = false;
            if (!options.screenshot.empty() && !window->saveScreenshot(options.screenshot)) {
                std::fprintf(stderr, "arena: screenshot %s not written\n",
                             options.screenshot.c_str());
                return 1;
            }
        }
        window->present();
        if (frame == 1) {
            platform::log::info(
                "window", "first frame after {} ms",
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started)
                    .count());
            audio = platform::SdlMixerAudio::open();
            if (audio) world.setService<platform::AudioBackend>(audio.get());
        }
    }
    std::printf("ran %ld frames of scene %s in a window\n", frame, world.sceneName().c_str());
    return 0;
}

}  // namespace app

#else

namespace app {

std::optional<int> runInWindow(const WindowRunOptions&) {
    std::fprintf(stderr, "arena: built without a window; running headless\n");
    return std::nullopt;
}

}  // namespace app

#endif
