#include "app/window_run.h"

#include "app/headless_round.h"

#include <cstdio>

#if defined(ARENA_HAS_WINDOW)

#include <chrono>
#include <cstdlib>

#include "app/autoplay_flow.h"
#include "platform/audio/sdl/sdl_mixer_audio.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace {
// The scene a window opens with when none is asked for.
constexpr const char* kDefaultScene = "Startup";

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
    platform::Engine engine(options.engine);

    const std::string scene = options.scene.empty() ? kDefaultScene : options.scene;
    if (!engine.world().loadSceneNow(scene)) {
        std::fprintf(stderr, "arena: no scene named %s\n", scene.c_str());
        return 2;
    }

    platform::World& world = engine.world();
    AutoplayFlow autoplay;  // with --autoplay: the whole game, menus and ads included
    auto last = Clock::now();
    const auto loopStart = last;
    long frame = 0;
    bool open = true;
    while (open) {
        platform::Input& input = engine.input();
        const bool fingerDown = input.fedPointerHeld();
        const platform::Vec2 finger = input.fedPointerPosition();
        open = window->pollEvents(input);
        if (options.autoplay) {
            // The autopilot's finger, not the mouse's state, is the pointer.
            input.setPointer(fingerDown, finger);
            autoplay.drive(world, input, engine.hostAs<platform::DesktopHost>());
        }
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

#else

std::optional<int> runInWindow(const WindowRunOptions&) {
    std::fprintf(stderr, "arena: built without a window; running headless\n");
    return std::nullopt;
}

#endif
