// The arena executable: a window and the game, or a headless run for tests and simulation.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/command_line_checks.h"
#include "app/headless_host.h"
#include "app/headless_round.h"
#include "app/replay_player.h"
#include "app/screen_stager.h"
#include "app/simulator.h"
#include "app/window_run.h"
#include "game/common/replay_store.h"
#include "game/services/ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#ifdef ARENA_HAS_JNI
#include "platform/bridge/jni_desktop_host.h"
#include "platform/bridge/jni_vm.h"
#endif

namespace {

// Folds the clock's microseconds into the range 1 to 1000000000, so 0 never comes out: a remainder
// of 0 gives 1, and 999999999 gives 1000000000.
std::uint64_t clockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Small enough to type back after --seed.
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::microseconds>(now).count()) %
               1000000000u +
           1u;
}

/// An option check for CLI11 from one of the plain checks.
CLI::Validator checked(std::string (*check)(const std::string&)) {
    // CLI11 takes an empty returned string as success and any other as the error text, which is
    // just what the plain checks return.
    return CLI::Validator([check](std::string& value) { return check(value); }, "", "");
}

// The limit is captured by value because the validator is called during parsing, long after this
// function has returned.
CLI::Validator countUpTo(long long most) {
    return CLI::Validator([most](std::string& value) { return checkCount(value, most); }, "", "");
}

}  // namespace

// Parses the options, then takes the first mode that applies: window, replay, simulation of many
// rounds, one round, or a plain run of frames. A window that cannot open falls through to the
// headless modes. The result is 2 when an option, replay, scene or popup is refused and 1 when the
// simulator fails; window and replay runs supply their own code.
int main(int argc, char** argv) {
    CLI::App app{"arena: a creature arena game"};
    bool headless = false;
    // The checks on --frames, --seconds, --rounds and --jobs refuse 0, so a 0 left after parsing
    // means that the option was not given. The branches further down rely on this.
    long frames = 0;
    double seconds = 0.0;
    std::string scene;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string analyticsUrl;
    std::string market;
    std::string hostAds = "on";
    bool videosFail = false;
    bool autoplay = false;
    int rounds = 0;
    int jobs = 0;
    std::string csvPath;
    std::string plotPath;
    std::string screenshot;
    std::string hostKind = "built-in";
    std::string javaClassPath;
    std::string popup;
    bool printTexts = false;
    bool verbose = false;
    std::string replayPath;
    // Kept so that --screenshot can exclude it: a run asked to be headless has no window to
    // capture.
    CLI::Option* headlessFlag =
        app.add_flag("--headless", headless, "run without a window or sound");
    app.add_option("--frames", frames, "stop after this many frames")->check(countUpTo(1000000000));
    app.add_option("--seconds", seconds, "stop after this many seconds of game time")
        ->check(checked(checkSeconds));
    app.add_option("--scene", scene,
                   "start in this scene; a scene of the game opens as after the start-up scene and "
                   "the main menu");
    // The option itself is kept because the value cannot tell an explicit --seed 1 from the
    // default 1.
    CLI::Option* seedGiven = app.add_option(
        "--seed", seed, "seed of the game's random source (windowed default: the clock)");
    app.add_option("--data-dir", dataDir, "folder of the stored settings and analytics queue");
    app.add_option("--analytics-url", analyticsUrl, "HTTP(S) collector for analytics events");
    app.add_option("--market", market, "market of the build: en (overseas) or cn (domestic)")
        ->check(CLI::IsMember({"en", "cn"}));
    app.add_option("--host-ads", hostAds, "whether the desktop host has ads (its \"getGGtype\")")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_flag("--videos-fail", videosFail, "the host never has a rewarded video");
    app.add_flag("--autoplay", autoplay, "an autopilot steers the player's creature");
    // --jobs, --csv and --plot name this option in needs(), so parsing fails when one of them
    // comes without --rounds.
    CLI::Option* roundsOption =
        app.add_option("--rounds", rounds,
                       "headless: play this many rounds through the menus, seeds "
                       "seed, seed+1, ..., and print a summary")
            ->check(countUpTo(1000000));
    app.add_option("--jobs", jobs,
                   "with --rounds: rounds played at once (default: one per processor); the "
                   "summary and hash do not depend on it")
        ->check(CLI::PositiveNumber)
        ->needs(roundsOption);
    app.add_option("--csv", csvPath, "with --rounds: one line per round into this file")
        ->check(checked(checkOutputFile))
        ->needs(roundsOption);
    app.add_option("--plot", plotPath, "with --rounds: an SVG chart of places and round lengths")
        ->check(checked(checkOutputFile))
        ->needs(roundsOption);
    app.add_option("--screenshot", screenshot, "write a PNG of the window's last frame")
        ->check(checked(checkOutputFile))
        ->excludes(headlessFlag);
    app.add_option("--host", hostKind,
                   "who answers the ads: built-in, or java (the Java host class in an embedded "
                   "virtual machine)")
        ->check(CLI::IsMember({"built-in", "java"}));
    app.add_option("--java-class-path", javaClassPath, "class folder of the Java host class");
    app.add_option("--popup", popup,
                   "open the scene as --scene does, then this popup of it: StartPopup, "
                   "KillPopup1, KillPopup2, Skills, Pause, CoinOffer, End, Win, GameCentre, or "
                   "none");
    app.add_flag("--print-texts", printTexts,
                 "with --headless and --frames: print every visible text with the path of its "
                 "object after the run (the scene opens as --scene does)");
    std::string windowSize = "1280x720";
    app.add_option("--window-size", windowSize, "window size in pixels, WIDTHxHEIGHT")
        ->check([](const std::string& v) {
            // The %c takes whatever character follows the first number, hence the separate test
            // for x: "800,600" fills all three fields and is still refused.
            int w = 0, h = 0;
            char x = 0;
            return std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) == 3 && x == 'x' && w >= 64 &&
                           h >= 64 && w <= 8192 && h <= 8192
                       ? std::string()
                       : std::string("WIDTHxHEIGHT, each 64 to 8192");
        });
    app.add_flag("--verbose", verbose, "the console shows every log line, not only warnings");
    app.add_option("--replay", replayPath,
                   "play a recorded round again (replays/last-N.replay in the data folder)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CLI11 reports a help request as an exception too. CallForHelp derives from ParseError,
        // so it must be caught first, or asking for help would end as an error with code 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line, before anything runs: a value that makes no sense is never taken silently.
        std::fprintf(stderr, "arena: %s\n", e.what());
        return 2;
    }
    // The device log file keeps every line; the console only what needs attention.
    platform::log::setConsoleLevel(verbose ? platform::LogLevel::Debug : platform::LogLevel::Warn);

    Replay replay;
    // The replay is read before any window or engine exists, so a bad file stops the run at once.
    if (!replayPath.empty()) {
        std::string error;
        if (!readReplayFile(replayPath, replay, error)) {
            std::fprintf(stderr, "arena: replay %s refused: %s\n", replayPath.c_str(),
                         error.c_str());
            return 2;
        }
    }

    // Every launch of the windowed game opens differently; the logged seed plays it again.
    // Headless runs keep seed 1, so that tests and simulations repeat.
    if (!headless && seedGiven->count() == 0) seed = clockSeed();
    // Only windowed runs log the seed, whether it came from the clock or from --seed.
    if (!headless) platform::log::info("arena", "seed: {}", seed);

    platform::EngineOptions options;
    // Without --market no callback is set and the override stays untouched. IsMember has let
    // through only en and cn, so whatever is not cn here is en. The callback keeps its own copy of
    // the choice.
    if (!market.empty())
        options.prepareWorld = [m = market == "cn" ? gnhw::CN : gnhw::EN](platform::World& w) {
            ADManager::run(w).marketOverride = m;
        };
    options.seed = seed;
    // Headless runs without --data-dir keep everything in memory, so tests and simulations never
    // touch the player's saved game; a played game keeps its progress in the data folder.
    std::string noDataDir;
    options.dataDir =
        !dataDir.empty() ? dataDir : (headless ? "" : platform::defaultDataDir(&noDataDir));
    // Can hold text only after a windowed run without --data-dir, the one case that calls
    // defaultDataDir; otherwise it stays empty.
    options.noDataDirReason = noDataDir;
    // With --rounds no log file is opened, even when --data-dir names a folder.
    if (!options.dataDir.empty() && rounds == 0)
        platform::log::setFile(options.dataDir + "/device.log");
    options.analyticsUrl = analyticsUrl;
    // A headless run leaves this factory empty, and the Java fallback below has to allow for that.
    if (!headless) options.makeHost = platform::DesktopHost::factory();
    options.host.adType = hostAds == "on" ? 2 : 0;
    options.host.videosFail = videosFail;
    // A missing --market counts as en here, although the market override above is then left unset.
    options.host.languageType = market == "cn" ? 1 : 2;
    if (hostKind == "java") {
#ifdef ARENA_HAS_JNI
        if (javaClassPath.empty()) javaClassPath = platform::defaultJavaClassPath();
        std::string error;
        // When the virtual machine cannot be had, makeHost keeps the value it had, so the run goes
        // on with the host chosen above.
        if (platform::embeddedJavaVm(javaClassPath, &error)) {
            // builtIn copies the earlier factory before makeHost is replaced. Falling back through
            // makeHost itself would call this same lambda again.
            options.makeHost = [javaClassPath, builtIn = options.makeHost](
                                   platform::World& world, platform::JavaBridge& bridge,
                                   const platform::HostOptions& settings)
                -> std::unique_ptr<platform::JavaRuntime> {
                std::string reason;
                // The Java host can fail to start even though the virtual machine is there, so
                // there is a second fallback at this point.
                if (auto host =
                        platform::JniDesktopHost::start(bridge, settings, javaClassPath, &reason))
                    return host;
                std::fprintf(stderr, "arena: no Java host (%s), using the built-in one\n",
                             reason.c_str());
                // builtIn is empty in a headless run, and calling an empty std::function would
                // throw.
                return builtIn ? builtIn(world, bridge, settings) : nullptr;
            };
        } else {
            std::fprintf(stderr, "arena: no Java virtual machine (%s), using the built-in host\n",
                         error.c_str());
        }
#else
        std::fprintf(stderr,
                     "arena: this build has no Java bridge (no JDK, or ARENA_JNI off), using "
                     "the built-in host\n");
#endif
    }

    if (!headless) {
        WindowRunOptions windowed;
        windowed.scene = scene;
        windowed.frames = frames;
        windowed.seconds = seconds;
        windowed.screenshot = screenshot;
        windowed.autoplay = autoplay;
        windowed.popup = popup;
        // The text has passed the option's check or is the default 1280x720, so both numbers are
        // read and the result needs no test.
        std::sscanf(windowSize.c_str(), "%dx%d", &windowed.width, &windowed.height);
        windowed.engine = options;
        windowed.prepareBesideWindow = hostKind != "java";
        // Only a pointer is passed, so the replay has to stay alive for the whole window run;
        // otherwise the field keeps its default.
        if (!replayPath.empty()) windowed.replay = &replay;
        // Any code that comes back ends the program here. An empty optional means that no window
        // could be opened, and only then does a windowed launch reach the headless modes below.
        if (std::optional<int> code = runInWindow(windowed)) return *code;
        // No display: the replay, or else one round, plays headless instead, without touching
        // the saved game.
        headless = true;
        options.dataDir.clear();
        options.noDataDirReason.clear();
        // Drops a Java factory as well, whereas a run started with --headless keeps the one set up
        // above.
        options.makeHost = nullptr;
        // The single-round branch further down needs a scene name, so without this a plain launch
        // would skip it and run no frames at all.
        if (scene.empty()) scene = "Game0";
        autoplay = true;
    }

    // A replay comes before --rounds and --scene. Only the recording is handed over, so the seed,
    // market and host options built above have no effect on it.
    if (!replayPath.empty()) {
        // Comes after the level set from --verbose and therefore overrides it.
        platform::log::setConsoleLevel(platform::LogLevel::Warn);
        std::string report, problem;
        const int code = playReplayHeadless(replay, report, problem);
        // The report and the problem go to separate streams, so redirected output holds the report
        // alone.
        std::fputs(report.c_str(), stdout);
        std::fputs(problem.c_str(), stderr);
        return code;
    }
    if (headless && rounds > 0) {
        // Thousands of rounds: only warnings and errors reach the console.
        platform::log::setConsoleLevel(platform::LogLevel::Warn);
        SimulatorOptions sim;
        sim.rounds = rounds;
        // jobs is 0 when --jobs was not given; simulatorJobs turns the option's value into the
        // number of rounds played at once.
        sim.jobs = simulatorJobs(jobs);
        sim.seed = seed;
        // The scene and the time limit are overwritten only when given, which leaves the defaults
        // of SimulatorOptions in force otherwise.
        if (!scene.empty()) sim.scene = scene;
        if (seconds > 0.0) sim.roundLimit = seconds;
        sim.autoplay = autoplay;
        sim.prepareWorld = options.prepareWorld;
        sim.dataDir = dataDir;
        if (!dataDir.empty()) sim.replayFolder = replayFolder(dataDir);
        sim.csvPath = csvPath;
        sim.plotPath = plotPath;
        SimulatorReport report;
        const bool ok = runSimulator(sim, report);
        std::fputs(formatSummary(sim, report).c_str(), stdout);
        // A table or chart that cannot be written is reported, but the exit code still follows the
        // simulator's own result.
        if (!csvPath.empty() && !writeCsv(csvPath, report))
            std::fprintf(stderr, "arena: could not write %s\n", csvPath.c_str());
        if (!plotPath.empty() && !writePlot(plotPath, report))
            std::fprintf(stderr, "arena: could not write %s\n", plotPath.c_str());
        return ok ? 0 : 1;
    }
    // Giving --frames sends a scene to the plain run below instead. A false result, for an unknown
    // scene or one without a round, also falls through to it, and there an unknown name gets its
    // error message.
    if (headless && !scene.empty() && frames == 0) {
        HeadlessRoundOptions round;
        round.scene = scene;
        if (seconds > 0.0) round.seconds = seconds;
        round.engine = options;
        round.autoplay = autoplay;
        // Uses the --data-dir value itself, so a round without that option is not recorded.
        if (!dataDir.empty()) round.replayFolder = replayFolder(dataDir);
        HeadlessRoundResult result;
        if (runHeadlessRound(round, result)) {
            std::printf("%s\n", formatRoundResult(result).c_str());
            return 0;
        }
    }

    platform::Engine engine(options);
    scriptHeadlessHost(engine);
    platform::World& world = engine.world();
    // Printing texts, opening a popup or starting in a played scene needs the state that the
    // start-up and the menu leave behind, so these cases go through openScene; other scenes load
    // directly.
    const bool staged = printTexts || !popup.empty() || isPlayedScene(scene);
    if (staged && scene.empty()) scene = "Startup";
    // An empty name is left only in a run that is not staged, and then no scene is loaded here.
    if (!scene.empty() && (staged ? !openScene(world, scene) : !world.loadSceneNow(scene))) {
        std::fprintf(stderr, "arena: no scene named %s\n", scene.c_str());
        return 2;
    }
    // --frames wins over --seconds. Adding 0.5 before the cut rounds to the nearest frame: 2
    // seconds at a frame time of 0.02 give 100.5 and so 100 frames, even if the division lands
    // slightly below 100. With neither option the total is 0.
    const long total = frames > 0 ? frames : static_cast<long>(seconds / options.frameTime + 0.5);
    for (long i = 0; i < total; ++i)
        engine.step();
    // The value none has already made the run staged, so it opens the scene the same way but puts
    // no popup over it.
    if (!popup.empty() && popup != "none") {
        std::string why;
        if (!openPopup(world, popup, &why)) {
            std::fprintf(stderr, "arena: popup %s not opened (%s)\n", popup.c_str(), why.c_str());
            return 2;
        }
        engine.step();  // the popup starts and translates itself
        engine.step();
    }
    // Returns before the closing line about frames, so that the output holds nothing but
    // tab-separated paths and texts.
    if (printTexts) {
        for (const VisibleText& t : visibleTexts(world))
            std::printf("%s\t%s\n", t.path.c_str(), t.text.c_str());
        return 0;
    }
    std::printf("ran %ld frames of scene %s\n", total, world.sceneName().c_str());
    return 0;
}
