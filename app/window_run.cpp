#include "app/window_run.h"

#include "app/headless_round.h"
#include "app/screen_stager.h"

#include <cstdio>

#if defined(ARENA_HAS_WINDOW)

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/autoplay_flow.h"
#include "app/window_replay.h"
#include "game/arena/round/round_recorder.h"
#include "game/common/replay_desk.h"
#include "game/common/replay_store.h"
#include "platform/audio/sdl/sdl_mixer_audio.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace {
// The scene a window opens with when none is asked for.
constexpr const char* kDefaultScene = "Startup";
// The frame at which a popup asked for on the command line opens: the scene has started.
constexpr long kPopupFrame = 20;
// How long the end of a replay stays on screen before the window goes back (or closes).
constexpr double kReplayHoldSeconds = 2.0;

// The end panel's replay button asks here; the loop answers between frames.
class WindowDesk : public ReplayDesk {
  public:
    void replayLastRound() override { requested = true; }
    bool requested = false;
};

}  // namespace

std::optional<int> runInWindow(const WindowRunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    // Milliseconds since `started`, for the start's log line.
    auto sinceStart = [started] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started)
            .count();
    };
    long long prepared = 0, windowOpen = 0, rendererMade = 0;

    // The audio device and the gamepads open after the first frame is on screen: finding them
    // can take a while.
    // Declared before the engines, so that it outlives every object that may play a sound.
    std::unique_ptr<platform::SdlMixerAudio> audio;
    std::unique_ptr<platform::Engine> engine;
    // Every round of the game is recorded into the data folder, written off the frame.
    std::unique_ptr<ReplayStore> store;
    std::unique_ptr<RoundRecorder> recorder;
    WindowDesk desk;
    std::unique_ptr<platform::RenderAssets> assets;
    std::string missingScene;

    // What the first frame needs that is not GL: the font and the meshes' vertices, the engine
    // with the saved game, the first scene. Opening the window loads the GL driver, which takes
    // several times as long; this runs beside it, from when the display has answered (so that a
    // run without one touches no saved game), and is joined before anything is drawn.
    auto prepareWork = [&] {
        // The font and the meshes on a third thread: the two share nothing until the texts.
        std::thread loading([&assets] { assets = platform::RenderAssets::load(); });
        auto texts = [&](platform::World* world) {
            loading.join();
            if (world)
                assets->prepareTexts(*world,
                                     platform::Vec2(float(options.width), float(options.height)));
        };
        engine = std::make_unique<platform::Engine>(options.engine);
        platform::World& world = engine->world();
        if (!options.replay && !options.engine.dataDir.empty()) {
            store = std::make_unique<ReplayStore>(replayFolder(options.engine.dataDir));
            recorder =
                std::make_unique<RoundRecorder>(world, &engine->input(), &engine->bridge(),
                                                [&store](Replay&& r) { store->add(std::move(r)); });
        }
        world.setService<ReplayDesk>(&desk);
        if (options.replay) return texts(nullptr);
        const std::string scene = options.scene.empty() ? kDefaultScene : options.scene;
        // A scene of the game started directly opens as the start-up would leave it, in the
        // market asked for: ad and language managers, analytics, splash over.
        const bool staged = !options.popup.empty() || isPlayedScene(scene);
        if (staged ? !openScene(world, scene) : !world.loadSceneNow(scene)) {
            missingScene = scene;
            return texts(nullptr);
        }
        texts(&world);  // drawn like this on a display that does not scale the window
    };
    auto prepare = [&] {
        prepareWork();
        prepared = sinceStart();
    };
    std::thread preparing;
    platform::WindowOptions shape{.width = options.width, .height = options.height};
    if (options.prepareBesideWindow) shape.displayFound = [&] { preparing = std::thread(prepare); };
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::open(shape, &error);
    windowOpen = sinceStart();
    if (preparing.joinable()) preparing.join();
    if (!window) {
        std::fprintf(stderr, "arena: no display (%s); running headless\n", error.c_str());
        return std::nullopt;
    }
    if (!assets) prepare();
    std::unique_ptr<platform::Renderer> renderer = platform::Renderer::create(std::move(assets));
    rendererMade = sinceStart();
    if (!renderer) {
        std::fprintf(stderr, "arena: the renderer did not start; running headless\n");
        return std::nullopt;
    }
    if (!missingScene.empty()) {
        std::fprintf(stderr, "arena: no scene named %s\n", missingScene.c_str());
        return 2;
    }
    platform::World& world = engine->world();

    // A replay on screen: the one asked for on the command line, or the round just finished.
    std::unique_ptr<WindowReplay> replay;
    double replayOver = -1.0;  // seconds of the loop when the replay's last frame was played
    auto startReplay = [&](const Replay& r) {
        auto shown = std::make_unique<WindowReplay>(r);
        std::string why;
        if (!shown->start(why)) {
            std::fprintf(stderr, "arena: replay refused: %s\n", why.c_str());
            return false;
        }
        if (audio) shown->world().setService<platform::AudioBackend>(audio.get());
        replay = std::move(shown);
        replayOver = -1.0;
        return true;
    };
    if (options.replay && !startReplay(*options.replay)) return 2;

    AutoplayFlow autoplay;   // with --autoplay: the whole game, menus and ads included
    platform::Input viewer;  // the keys of a replay's viewer: the round's own input is recorded
    auto last = Clock::now();
    const auto loopStart = last;
    long frame = 0;
    int exitCode = 0;
    bool open = true;
    while (open) {
        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        bool done = false;
        if (replay) {
            open = window->pollEvents(viewer);
            bool leave = false;
            for (const std::string& key : window->takeKeyPresses()) {
                if (key == "escape") leave = true;
                replay->key(key);
            }
            const auto limit = options.replay ? static_cast<std::uint64_t>(options.frames) : 0;
            replay->advance(real, limit);
            // The round is played on the window it was recorded on: its screen UI is laid out,
            // and its presses land, on that shape. Shown whole on this window, letterboxed.
            const platform::Input* recorded = replay->world().service<platform::Input>();
            renderer->drawLetterboxed(replay->world(), window->drawableSize(),
                                      recorded ? recorded->screenSize() : window->drawableSize());
            ReplayPlayer& player = replay->player();
            const double at = std::chrono::duration<double>(now - loopStart).count();
            if (player.done() && replayOver < 0.0) replayOver = at;
            const bool held = replayOver >= 0.0 && at - replayOver >= kReplayHoldSeconds;
            if (options.replay) {
                done = leave || held || (limit > 0 && player.frame() >= limit);
                if (done && player.done()) {
                    const Replay* played = player.played();
                    std::printf(
                        "%s\nhash: %016llx\n",
                        played ? formatReplayResult(played->result).c_str() : "round: not played",
                        static_cast<unsigned long long>(played ? played->result.hash : 0));
                    const std::string diff = player.mismatch();
                    if (!diff.empty()) {
                        std::fprintf(stderr, "%s\n", diff.c_str());
                        exitCode = 1;
                    }
                }
            } else if (leave || held) {
                // Back to the end panel of the round, which waited unchanged.
                replay.reset();
                last = Clock::now();
            }
        } else {
            platform::Input& input = engine->input();
            const bool fingerDown = input.fedPointerHeld();
            const platform::Vec2 finger = input.fedPointerPosition();
            open = window->pollEvents(input);
            if (options.autoplay) {
                // The autopilot's finger, not the mouse's state, is the pointer.
                input.setPointer(fingerDown, finger);
                autoplay.drive(world, input, engine->hostAs<platform::DesktopHost>());
            }
            world.step(real);
            window->syncTextInput(engine->input());
            if (!options.popup.empty() && options.popup != "none" && frame + 1 == kPopupFrame) {
                std::string why;
                if (!openPopup(world, options.popup, &why))
                    std::fprintf(stderr, "arena: popup %s not opened (%s)\n", options.popup.c_str(),
                                 why.c_str());
            }
            renderer->draw(world, window->drawableSize());
            if (desk.requested) {
                desk.requested = false;
                if (recorder && recorder->last()) startReplay(*recorder->last());
            }
        }
        ++frame;
        const double elapsed = std::chrono::duration<double>(Clock::now() - loopStart).count();
        done = done || !open ||
               (!options.replay && options.frames > 0 && frame >= options.frames) ||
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
            platform::log::info("window", "first frame after {} ms", sinceStart());
            // Where the start's time went, for whoever makes it shorter.
            platform::log::debug("window",
                                 "start: window and GL context at {} ms, engine, scene and texts "
                                 "ready at {} ms, renderer at {} ms",
                                 windowOpen, prepared, rendererMade);
            window->openGamepads();
            audio = platform::SdlMixerAudio::open();
            if (audio) world.setService<platform::AudioBackend>(audio.get());
            if (audio && replay) replay->world().setService<platform::AudioBackend>(audio.get());
        }
    }
    if (options.replay)
        std::printf("played %llu of %llu replay frames in a window\n",
                    static_cast<unsigned long long>(replay ? replay->player().frame() : 0),
                    static_cast<unsigned long long>(replay ? replay->player().frames() : 0));
    else
        std::printf("ran %ld frames of scene %s in a window\n", frame, world.sceneName().c_str());
    return exitCode;
}

#else

std::optional<int> runInWindow(const WindowRunOptions&) {
    std::fprintf(stderr, "arena: built without a window; running headless\n");
    return std::nullopt;
}

#endif
