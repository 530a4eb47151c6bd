// The arena executable: a window and the game, or a headless run for tests and simulation.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/window_run.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

int main(int argc, char** argv) {
    CLI::App app{"arena: a creature arena game"};
    bool headless = false;
    long frames = 0;
    double seconds = 0.0;
    std::string scene;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string screenshot;
    app.add_flag("--headless", headless, "run without a window or sound");
    app.add_option("--frames", frames, "stop after this many frames");
    app.add_option("--seconds", seconds, "stop after this many seconds of game time");
    app.add_option("--scene", scene, "start in this scene instead of the start-up scene");
    app.add_option("--seed", seed, "seed of the game's random source");
    app.add_option("--data-dir", dataDir, "folder of the stored settings");
    app.add_option("--screenshot", screenshot, "write a PNG of the window's last frame");
    CLI11_PARSE(app, argc, argv);

    if (!headless) {
        const app::WindowRunOptions windowed{scene, seed, frames, seconds, screenshot, dataDir};
        if (std::optional<int> code = app::runInWindow(windowed)) return *code;
    }

    platform::World world(seed);
    if (!scene.empty() && !world.loadSceneNow(scene)) {
        std::fprintf(stderr, "arena: no scene named %s\n", scene.c_str());
        return 2;
    }
    const float dt = 1.0f / 60.0f;
    long total = frames > 0 ? frames : static_cast<long>(seconds / dt + 0.5);
    for (long i = 0; i < total; ++i)
        world.step(dt);
    std::printf("ran %ld frames of scene %s\n", total, world.sceneName().c_str());
    return 0;
}
