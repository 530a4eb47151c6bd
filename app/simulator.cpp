#include "app/simulator.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/headless_host.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/round/round_recorder.h"
#include "game/common/gold.h"
#include "game/common/replay_store.h"
#include "game/common/round_journal.h"
#include "game/common/settings_keys.h"
#include "platform/analytics/queued_analytics.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace {

constexpr int kPlaces = 20;
constexpr double kFlowLimit = 20.0;  // seconds the menu flow may take between rounds
constexpr const char* kPlayButton = "PlayButton";
constexpr const char* kNextStageButton = "ArrowForward";
constexpr int kRoundsToSand = 20;
// A player death this early counts as an early death.
constexpr double kEarlyDeath = 15.0;
// Rounds that last longer than this drag.
constexpr double kLongRound = 240.0;

// Buckets of the round counter: how the difficulty ramp plays from a new player to a seasoned one.
struct CounterBucket {
    int first;
    int last;  // included; 0: no end
};
constexpr CounterBucket kBuckets[] = {{1, 3}, {4, 10}, {11, 20}, {21, 40}, {41, 0}};

bool stepUntil(platform::Engine& engine, double seconds, const std::function<bool()>& done) {
    const long frames = static_cast<long>(seconds / engine.options().frameTime);
    for (long i = 0; i < frames; ++i) {
        if (done()) return true;
        engine.step();
    }
    return done();
}

bool inArena(platform::World& w) {
    GameManager* gm = w.findComponent<GameManager>();
    return gm && !gm->menu;
}

// What a press on the play button would hit instead, for the message when the flow is stuck.
std::string whatCoversPlay(platform::Engine& engine) {
    platform::World& world = engine.world();
    platform::GameObject* play = world.find(kPlayButton);
    if (!play) return "no play button in scene " + world.sceneName();
    const platform::UiRect* rect = play->get<platform::UiRect>();
    if (!rect) return "the play button has no rectangle";
    platform::Input& input = engine.input();
    platform::GameObject* hit = input.uiHitAt(world, input.canvasToScreen(rect->box().center()));
    return (hit ? "covered by " + hit->name() : std::string("nothing under the pointer")) +
           ", time scale " + std::to_string(world.timeScale());
}

// Presses a control of the screen UI as a player would: once nothing covers it any more (the
// menu fades in from white). False when it never came free.
bool pressWhenFree(platform::Engine& engine, const char* name) {
    platform::World& world = engine.world();
    platform::Input& input = engine.input();
    auto free = [&]() -> platform::GameObject* {
        platform::GameObject* target = world.find(name);
        return target && pressReaches(world, input, *target) ? target : nullptr;
    };
    if (!stepUntil(engine, kFlowLimit, [&] { return free() != nullptr; })) return false;
    return pressOnScreen(engine, *free());
}

// Presses the menu's play button and waits for the arena.
bool pressPlay(platform::Engine& engine) {
    platform::World& world = engine.world();
    return pressWhenFree(engine, kPlayButton) &&
           stepUntil(engine, kFlowLimit, [&] { return inArena(world); });
}

void drawProgress(int done, int total) {
    constexpr int kWidth = 40;
    const int filled = total > 0 ? done * kWidth / total : kWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r[%s] %d/%d", bar.c_str(), done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double rank = p * double(v.size() - 1);
    const auto lo = static_cast<std::size_t>(rank);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (rank - double(lo));
}

// One summary line for the finished rounds whose counter falls in the bucket; empty when none.
std::string bucketLine(const CounterBucket& b, const std::vector<SimulatedRound>& all) {
    std::vector<const SimulatedRound*> in;
    for (const SimulatedRound& r : all)
        if (r.roundCounter >= b.first && (b.last == 0 || r.roundCounter <= b.last))
            in.push_back(&r);
    if (in.empty()) return {};
    int wins = 0, early = 0, ended = 0;
    double longestStill = 0.0;
    std::array<int, kPlaces + 1> places{};
    std::vector<double> lengths;
    for (const SimulatedRound* r : in) {
        longestStill = std::max(longestStill, r->result.longestBotStill);
        if (!r->result.finished) continue;
        wins += r->result.win ? 1 : 0;
        early += !r->result.win && r->result.seconds < kEarlyDeath ? 1 : 0;
        ended += r->result.seconds <= kLongRound ? 1 : 0;
        lengths.push_back(r->result.seconds);
        if (r->result.place >= 1 && r->result.place <= kPlaces) ++places[r->result.place];
    }
    const double n = double(in.size());
    const auto top = std::max_element(places.begin() + 1, places.end());
    const std::string range =
        b.last == 0 ? fmt::format("{}+", b.first) : fmt::format("{}-{}", b.first, b.last);
    return fmt::format(
        "rounds {}: win {:.1f}% median {:.1f} s early-deaths {:.1f}% ({} rounds, within {:.0f} s "
        "{:.1f}%, most common place {} at {:.1f}%, longest bot still {:.1f} s)\n",
        range, 100.0 * wins / n, percentile(lengths, 0.5), 100.0 * early / n, in.size(), kLongRound,
        100.0 * ended / n, top - places.begin(), 100.0 * *top / n, longestStill);
}

/// Hands the queued events to the collector before the run's folder goes; false when some are
/// still queued when the wait is over.
bool deliverAnalytics(platform::Engine& engine, double wait) {
    auto* queue = dynamic_cast<platform::QueuedAnalytics*>(engine.analytics());
    if (!queue) return true;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double elapsed = 0.0;
    for (; queue->queued() > 0 && elapsed < wait;
         elapsed = std::chrono::duration<double>(Clock::now() - start).count()) {
        queue->sendNow();
        queue->poll(engine.world().time().unscaledTime + elapsed);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (queue->queued() == 0) return true;
    std::fprintf(stderr, "arena: %zu analytics events not delivered to the collector\n",
                 queue->queued());
    return false;
}

/// Processor time of the calling thread, seconds.
double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// One round as a worker played it: the round, the text of its events for the run's hash, and
/// what went wrong if it could not be played.
struct PlayedRound {
    SimulatedRound round;
    std::string records;
    std::string positionRecords;
    bool played = false;  // it reached the arena (a round that did not is not reported)
    bool ok = false;      // and the menu again
    std::string error;
    std::vector<Replay> replays;  // with a replay folder: the round's recording
};

/// Plays round `index` of the run in an engine and a data folder of its own, starting from the
/// stored state of a player who has played the rounds before it: the round counter says so.
PlayedRound playRound(const SimulatorOptions& options, int index, bool recordReplay) {
    const double cpuAtStart = threadSeconds();
    PlayedRound out;
    platform::EngineOptions eo;
    eo.seed = options.seed;
    eo.prepareWorld = options.prepareWorld;
    // Without a folder the round's store and analytics queue live in memory: a throwaway player
    // needs no disk, and waiting for it would cost more than the round.
    if (!options.dataDir.empty())
        eo.dataDir =
            (std::filesystem::path(options.dataDir) / fmt::format("round-{}", index + 1)).string();
    eo.analyticsUrl = options.analyticsUrl;
    {
        platform::Engine engine(eo);
        scriptHeadlessHost(engine);
        RoundJournal journal;
        journal.keepRecords();
        platform::World& world = engine.world();
        world.setService<RoundJournal>(&journal);
        std::unique_ptr<RoundRecorder> recorder;
        if (recordReplay)
            recorder = std::make_unique<RoundRecorder>(
                world, &engine.input(), &engine.bridge(),
                [&out](Replay&& r) { out.replays.push_back(std::move(r)); });
        platform::SettingsStore& settings = engine.settings();
        const int stage = options.scene == "Game1" ? 1 : 0;
        // The sand stage opens after twenty rounds: a run on it starts from a player who has them.
        const int before = (stage == 1 ? kRoundsToSand : 0) + index;
        if (settings.getInt(keys::kLvlCount) < before) gold::set(settings, keys::kLvlCount, before);

        // The real start-up: the analytics sender comes up, then the menu opens.
        if (!world.loadSceneNow("Startup") ||
            !stepUntil(engine, kFlowLimit, [&] { return world.sceneName() == "Menu"; })) {
            out.error = "the start-up scene did not open the menu";
        } else {
            SimulatedRound& round = out.round;
            round.seed = options.seed + std::uint64_t(index);
            // The menu opens on the grass stage; a player of the sand stage turns the strip.
            if (stage == 1) pressWhenFree(engine, kNextStageButton);
            world.random().reseed(round.seed);
            journal.beginRound();
            if (!pressPlay(engine)) {
                out.error = fmt::format("the menu did not open the arena in round {} ({})",
                                        index + 1, whatCoversPlay(engine));
            } else {
                out.played = true;
                const std::string arenaScene = world.sceneName();
                HeadlessRoundOptions ro;
                ro.seconds = options.roundLimit;
                ro.endScreen = EndScreenChoice::Home;
                ro.autoplay = options.autoplay;
                playHeadlessRound(engine, ro, round.result);
                if (!round.result.finished) world.loadScene("Menu");
                out.ok = stepUntil(engine, kFlowLimit, [&] { return world.sceneName() == "Menu"; });
                if (!out.ok)
                    out.error = fmt::format("no way back to the menu after round {}", index + 1);
                round.kills = round.result.kills;
                round.botsEaten = journal.botsEaten();
                round.eaten =
                    journal.playerDied() && journal.playerCause() == RoundJournal::Cause::Eaten;
                round.hash = journal.roundHash();
                round.positionHash = journal.roundPositionHash();
                round.scene = arenaScene;
                round.roundCounter = settings.getInt(keys::kLvlCount);
            }
        }
        out.records = journal.records();
        out.positionRecords = journal.positionRecords();
        recorder.reset();
        if (!options.analyticsUrl.empty()) deliverAnalytics(engine, options.analyticsWait);
    }
    out.round.computeSeconds = threadSeconds() - cpuAtStart;
    return out;
}

}  // namespace

int simulatorJobs(int requested) {
    if (requested > 0) return requested;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool runSimulator(const SimulatorOptions& options, SimulatorReport& report) {
    report = {};
    const int total = std::max(options.rounds, 0);
    const int jobs = std::min(simulatorJobs(options.jobs), std::max(total, 1));
    std::vector<PlayedRound> played(static_cast<std::size_t>(total));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex doneMutex;
    int finished = 0;
    std::vector<bool> done(static_cast<std::size_t>(total), false);
    std::unique_ptr<ReplayStore> store;
    if (!options.replayFolder.empty()) store = std::make_unique<ReplayStore>(options.replayFolder);
    int stored = 0;  // rounds whose replays went to the store: they go in round order
    const bool tty = options.progress && ::isatty(STDERR_FILENO);
    // Each worker takes the next round that nobody has taken; after a failure no new round starts
    // (the rounds before it are still reported).
    auto work = [&] {
        for (int i = next++; i < total && !failed; i = next++) {
            PlayedRound p = playRound(options, i, store != nullptr);
            if (!p.ok) failed = true;
            const std::lock_guard lock(doneMutex);
            played[std::size_t(i)] = std::move(p);
            done[std::size_t(i)] = true;
            for (; store && stored < total && done[std::size_t(stored)]; ++stored)
                for (Replay& r : played[std::size_t(stored)].replays)
                    store->add(std::move(r));
            if (tty) drawProgress(++finished, total);
        }
    };
    if (jobs == 1) {
        work();
    } else {
        std::vector<std::thread> workers;
        for (int j = 0; j < jobs; ++j)
            workers.emplace_back(work);
        for (std::thread& t : workers)
            t.join();
    }

    // In round order, as one run: up to the first round that failed.
    std::uint64_t hash = RoundJournal::kEmptyHash;
    std::uint64_t positionHash = RoundJournal::kEmptyHash;
    bool ok = true;
    for (int i = 0; i < total; ++i) {
        PlayedRound& p = played[std::size_t(i)];
        hash = RoundJournal::fold(hash, p.records);
        positionHash = RoundJournal::fold(positionHash, p.positionRecords);
        if (p.played) report.rounds.push_back(p.round);
        if (!p.ok) {
            std::fprintf(stderr, "arena: %s\n",
                         p.error.empty() ? "the run stopped" : p.error.c_str());
            ok = false;
            break;
        }
    }
    if (tty && finished < total) std::fputc('\n', stderr);
    report.hash = hash;
    report.positionHash = positionHash;
    return ok;
}

std::string formatSummary(const SimulatorOptions& options, const SimulatorReport& report) {
    const auto& rounds = report.rounds;
    const int n = static_cast<int>(rounds.size());
    int wins = 0, unfinished = 0, eaten = 0, zone = 0;
    long gold = 0, kills = 0, botsEaten = 0;
    std::array<int, kPlaces + 1> places{};
    std::vector<double> lengths;
    for (const SimulatedRound& r : rounds) {
        if (!r.result.finished) {
            ++unfinished;
            continue;
        }
        wins += r.result.win ? 1 : 0;
        if (r.result.place >= 1 && r.result.place <= kPlaces) ++places[r.result.place];
        lengths.push_back(r.result.seconds);
        gold += r.result.gold;
        kills += r.kills;
        botsEaten += r.botsEaten;
        if (!r.result.win) (r.eaten ? eaten : zone) += 1;
    }
    const int finished = n - unfinished;
    auto perRound = [&](long total) { return finished > 0 ? double(total) / finished : 0.0; };
    std::string out;
    out += fmt::format("simulated {} rounds on {} from seed {}\n", n, options.scene, options.seed);
    out += fmt::format("win rate: {:.1f}% ({} of {})\n", n > 0 ? 100.0 * wins / n : 0.0, wins, n);
    out += "places:";
    for (int p = 1; p <= kPlaces; ++p)
        out += fmt::format(" {}:{}", p, places[p]);
    out += "\n";
    out += fmt::format("round length: median {:.1f} s, 95th percentile {:.1f} s\n",
                       percentile(lengths, 0.5), percentile(lengths, 0.95));
    out += fmt::format("payout per round: {:.0f} gold\n", perRound(gold));
    out += fmt::format("kills per round: {:.2f} by the player, {:.2f} bots eaten\n",
                       perRound(kills), perRound(botsEaten));
    out += fmt::format("player deaths: {} eaten, {} in the zone\n", eaten, zone);
    out += fmt::format("unfinished after {:.0f} s: {}\n", options.roundLimit, unfinished);
    for (const CounterBucket& b : kBuckets)
        out += bucketLine(b, rounds);
    out += fmt::format("hash: {:016x}\n", report.hash);
    out += fmt::format("position hash: {:016x}\n", report.positionHash);
    return out;
}

bool writeCsv(const std::string& path, const SimulatorReport& report) {
    std::ofstream f(path);
    if (!f) return false;
    f << "round,round_counter,seed,scene,finished,result,place,gold,seconds,level,kills,bots_eaten,"
         "death,hash\n";
    int i = 0;
    for (const SimulatedRound& r : report.rounds) {
        const HeadlessRoundResult& x = r.result;
        const char* death = !x.finished || x.win ? "" : (r.eaten ? "eaten" : "zone");
        f << fmt::format("{},{},{},{},{},{},{},{},{:.2f},{},{},{},{},{:016x}\n", ++i,
                         r.roundCounter, r.seed, r.scene, x.finished ? 1 : 0,
                         x.finished ? (x.win ? "win" : "lose") : "", x.place, x.gold, x.seconds,
                         x.level, r.kills, r.botsEaten, death, r.hash);
    }
    return bool(f);
}

bool writePlot(const std::string& path, const SimulatorReport& report) {
    // Two bar charts side by side: how often each place came, and how long rounds lasted.
    std::array<int, kPlaces + 1> places{};
    constexpr int kBins = 16;
    constexpr double kBinSeconds = 15.0;
    std::array<int, kBins> lengths{};
    for (const SimulatedRound& r : report.rounds) {
        if (!r.result.finished) continue;
        if (r.result.place >= 1 && r.result.place <= kPlaces) ++places[r.result.place];
        const int bin = std::min(kBins - 1, static_cast<int>(r.result.seconds / kBinSeconds));
        ++lengths[std::size_t(std::max(bin, 0))];
    }
    const int maxPlace = std::max(1, *std::max_element(places.begin(), places.end()));
    const int maxLength = std::max(1, *std::max_element(lengths.begin(), lengths.end()));
    constexpr int kW = 460, kH = 260, kTop = 40, kLeft = 40, kGap = 60;
    std::string svg = fmt::format(
        "<svg xmlns='http://www.w3.org/2000/svg' width='{}' height='{}' font-family='sans-serif' "
        "font-size='11'>\n<rect width='100%' height='100%' fill='white'/>\n",
        2 * kW + 3 * kLeft, kH + kTop + 50);
    auto chart = [&](int x0, const std::string& title, const std::string& axis, int bars,
                     auto value, int max, auto label, const char* color) {
        svg += fmt::format("<text x='{}' y='20' font-size='14'>{}</text>\n", x0, title);
        const double w = double(kW) / bars;
        for (int b = 0; b < bars; ++b) {
            const double h = double(kH) * value(b) / max;
            const double x = x0 + b * w;
            svg += fmt::format(
                "<rect x='{:.1f}' y='{:.1f}' width='{:.1f}' height='{:.1f}' fill='{}'/>\n", x + 1,
                kTop + kH - h, w - 2, h, color);
            svg += fmt::format("<text x='{:.1f}' y='{}' text-anchor='middle'>{}</text>\n",
                               x + w / 2, kTop + kH + 14, label(b));
            if (value(b) > 0)
                svg += fmt::format("<text x='{:.1f}' y='{:.1f}' text-anchor='middle'>{}</text>\n",
                                   x + w / 2, kTop + kH - h - 3, value(b));
        }
        svg += fmt::format("<line x1='{}' y1='{}' x2='{}' y2='{}' stroke='black'/>\n", x0,
                           kTop + kH, x0 + kW, kTop + kH);
        svg += fmt::format("<text x='{}' y='{}' text-anchor='middle'>{}</text>\n", x0 + kW / 2,
                           kTop + kH + 34, axis);
    };
    chart(
        kLeft, "Player's place", "place", kPlaces,
        [&](int b) { return places[std::size_t(b + 1)]; }, maxPlace,
        [](int b) { return std::to_string(b + 1); }, "#4a90d9");
    chart(
        2 * kLeft + kW + kGap / 2, "Round length", "seconds (15 s bins)", kBins,
        [&](int b) { return lengths[std::size_t(b)]; }, maxLength,
        [&](int b) { return std::to_string(int(b * kBinSeconds)); }, "#e07b39");
    svg += "</svg>\n";
    std::ofstream f(path);
    f << svg;
    return bool(f);
}
