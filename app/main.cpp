// The arena executable: a window and the game, or a headless run for tests and simulation.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/headless_round.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

int main(int argc, char** argv) {
    CLI::App app{"arena: a creature arena game"};
    bool headless = false;
    long frames = 0;
    double seconds = 0.0;
    std::string scene;
    std::uint64_t seed = 1;
    std::string dataDir;
    app.add_flag("--headless", headless, "run without a window or sound");
    app.add_option("--frames", frames, "stop after this many frames");
    app.add_option("--seconds", seconds, "stop after this many seconds of game time");
    app.add_option("--scene", scene, "start in this scene instead of the start-up scene");
    app.add_option("--seed", seed, "seed of the game's random source");
    app.add_option("--data-dir", dataDir, "folder of the stored settings");
    CLI11_PARSE(app, argc, argv);

    // Headless runs without --data-dir keep their settings in memory, so tests and simulations
    // never touch the player's saved game.
    std::string settingsPath = headless ? ":memory:" : "";
    if (!dataDir.empty() || !headless) {
        const std::string dir = dataDir.empty() ? platform::defaultDataDir() : dataDir;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        settingsPath = dir + "/settings.db";
    }
    if (headless && !scene.empty() && frames == 0) {
        HeadlessRoundOptions round;
        round.scene = scene;
        if (seconds > 0.0) round.seconds = seconds;
        round.seed = seed;
        round.settingsPath = settingsPath;
        HeadlessRoundResult result;
        if (runHeadlessRound(round, result)) {
            std::printf("%s\n", formatRoundResult(result).c_str());
            return 0;
        }
    }

    platform::EngineOptions engineOptions;
    engineOptions.seed = seed;
    engineOptions.settingsPath = settingsPath;
    platform::Engine engine(engineOptions);
    platform::World& world = engine.world();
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
