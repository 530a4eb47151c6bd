// The arena executable: a window and the game, or a headless run for tests and simulation.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "ads/ad_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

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
    std::string market;
    std::string hostAds = "on";
    bool videosFail = false;
    app.add_option("--market", market, "market of the build: en (overseas) or cn (domestic)")
        ->check(CLI::IsMember({"en", "cn"}));
    app.add_option("--host-ads", hostAds, "whether the desktop host has ads (its \"getGGtype\")")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_flag("--videos-fail", videosFail, "the host never has a rewarded video");
    CLI11_PARSE(app, argc, argv);

    if (!market.empty()) ADManager::marketOverride = market == "cn" ? gnhw::CN : gnhw::EN;
    platform::EngineOptions options;
    options.seed = seed;
    options.desktopHost = !headless;
    options.host.adType = hostAds == "on" ? 2 : 0;
    options.host.videosFail = videosFail;
    options.host.languageType = market == "cn" ? 1 : 2;
    platform::Engine engine(options);
    if (platform::RecordingHost* host = engine.recordingHost()) {
        // Headless, videos play out at once: watched to the end, or none to show.
        std::vector<platform::HostNotice> notices;
        if (videosFail) {
            notices.push_back({"onVideoFailed", ""});
        } else {
            notices.push_back({"onVideoShow", ""});
            notices.push_back({"onVideoComplete", ""});
        }
        host->reply("showVideo", std::move(notices));
    }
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
