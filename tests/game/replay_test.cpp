// Recorded rounds play back event for event, from files written by an engine that is gone; damaged
// files are refused in one line; a played round that strays is caught at the frame it strays.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/headless_round.h"
#include "app/replay_player.h"
#include "app/screen_stager.h"
#include "app/simulator.h"
#include "app/window_replay.h"
#include "game/common/replay_desk.h"
#include "game/common/replay_store.h"
#include "game/common/settings_keys.h"
#include "game/services/ads/ad_manager.h"
#include "scenes/arena_templates.h"
#include "tests/support/temp_dir.h"

namespace {

// Records one autopiloted round of `scene` into `folder`; the engine is gone when this returns.
HeadlessRoundResult recordRound(const std::string& folder, const std::string& scene,
                                std::uint64_t seed) {
    HeadlessRoundOptions options;
    options.scene = scene;
    options.seconds = 300.0;
    options.engine.seed = seed;
    options.autoplay = true;
    options.replayFolder = folder;
    HeadlessRoundResult result;
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns one. A failed round marks the test failed, and the result still goes back to
    // the caller.
    EXPECT_TRUE(runHeadlessRound(options, result));
    return result;
}

// Hands back whatever was read, even on failure. The failed expectation prints the reader's
// reason, so look at that first when later checks in the same test fall too.
Replay load(const std::string& path) {
    Replay replay;
    std::string error;
    EXPECT_TRUE(readReplayFile(path, replay, error)) << error;
    return replay;
}

struct Playback {
    int code = -1;
    std::string report;
    std::string problem;
};

Playback play(const Replay& replay) {
    Playback p;
    p.code = playReplayHeadless(replay, p.report, p.problem);
    return p;
}

// A short recorded round, shared by the tests that damage it.
const Replay& sampleReplay() {
    // The static is filled once, by the first caller, so the round is recorded a single time per
    // test process. The replay is returned by value and no longer needs the temporary folder, and
    // it is const: a test that damages it works on a copy.
    static const Replay replay = [] {
        TempDir dir;
        recordRound(dir.path().string(), "Game0", 3);
        return load(ReplayStore(dir.path().string()).path(1));
    }();
    return replay;
}

}  // namespace

TEST(Replay, RecordedRoundsPlayBackWithTheSameLineAndHashOnBothStages) {
    const struct {
        const char* scene;
        std::uint64_t seed;
    } cases[] = {{"Game0", 3}, {"Game0", 11}, {"Game1", 4}};
    for (const auto& c : cases) {
        TempDir dir;
        const HeadlessRoundResult original = recordRound(dir.path().string(), c.scene, c.seed);
        ASSERT_TRUE(original.finished) << c.scene;
        const Replay replay = load(ReplayStore(dir.path().string()).path(1));
        EXPECT_EQ(replay.start.scene, c.scene);
        EXPECT_EQ(formatReplayResult(replay.result), formatRoundResult(original));

        const Playback p = play(replay);
        EXPECT_EQ(p.code, 0) << p.problem;
        EXPECT_EQ(p.problem, "");
        // The report is the round's line, then the recorded hash as sixteen hex digits padded with
        // zeros: a hash of 0xab reads 00000000000000ab. Both lines end in a newline.
        EXPECT_EQ(p.report, fmt::format("{}\nhash: {:016x}\n", formatRoundResult(original),
                                        replay.result.hash));
        EXPECT_FALSE(replay.checkpoints.empty());
    }
}

TEST(Replay, RoundsPlayedThroughTheMenusPlayBackInBothMarketsAndTheFolderKeepsTheLastTen) {
    TempDir dir;
    SimulatorOptions options;
    options.rounds = 3;
    options.seed = 21;
    options.roundLimit = 300.0;
    options.progress = false;
    for (const gnhw market : {gnhw::EN, gnhw::CN}) {
        // The domestic market shows its splash logo at start-up, which a replay must not.
        options.prepareWorld = [market](platform::World& w) {
            ADManager::run(w).marketOverride = market;
        };
        options.dataDir = dir.file(market == gnhw::CN ? "cn" : "en");
        options.replayFolder = replayFolder(options.dataDir);
        SimulatorReport report;
        ASSERT_TRUE(runSimulator(options, report));
        ReplayStore folder(options.replayFolder);
        for (int n = 1; n <= 3; ++n) {
            // last-1 is the newest round.
            const Replay replay = load(folder.path(n));
            // The report lists rounds oldest first while the store counts back from the newest: n
            // = 1 is rounds[2], n = 3 is rounds[0].
            const HeadlessRoundResult& original = report.rounds[std::size_t(3 - n)].result;
            EXPECT_EQ(formatReplayResult(replay.result), formatRoundResult(original)) << n;
            // Through the start-up scene: the analytics sender advances the round counter.
            EXPECT_TRUE(replay.start.survivors & kSurvivorAnalytics);
            EXPECT_EQ(replay.start.market, static_cast<std::uint8_t>(market));
            const Playback p = play(replay);
            EXPECT_EQ(p.code, 0) << n << ": " << p.problem;
        }
    }
    // The options still point at the folder of the last market in the loop, so this store opens
    // with three rounds already in it, and those must fall away as well.
    ReplayStore folder(options.replayFolder);

    // More rounds than the folder keeps: the oldest fall away, the newest is last-1.
    Replay marked = sampleReplay();
    // With ten kept, twelve replays go in with seeds 1000 to 1011. The first two fall away with
    // the older rounds, so last-1 has seed 1011 and last-10 has 1002.
    for (int i = 0; i < ReplayStore::kKept + 2; ++i) {
        marked.start.seed = 1000 + std::uint64_t(i);
        folder.add(marked);
    }
    folder.flush();
    EXPECT_EQ(folder.failed(), 0u);
    EXPECT_EQ(load(folder.path(1)).start.seed, 1000u + ReplayStore::kKept + 1);
    EXPECT_EQ(load(folder.path(ReplayStore::kKept)).start.seed, 1002u);
    EXPECT_FALSE(std::filesystem::exists(folder.path(ReplayStore::kKept + 1)));
}

TEST(Replay, AHeadlessRoundPlaysInItsMarketsLanguageAndItsReplayShowsTheSameNames) {
    const struct {
        gnhw market;
        const char* levelCaption;
        bool latinNames;  // overseas names are plain letters and digits, domestic ones Chinese
    } cases[] = {{gnhw::CN, "等级", false}, {gnhw::EN, "LV", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelCaption);
        TempDir dir;
        HeadlessRoundOptions options;
        options.seconds = 10.0;
        options.engine.seed = 7;
        options.autoplay = true;
        options.replayFolder = dir.path().string();
        options.engine.prepareWorld = [m = c.market](platform::World& w) {
            ADManager::run(w).marketOverride = m;
        };
        HeadlessRoundResult original;
        ASSERT_TRUE(runHeadlessRound(options, original));
        const Replay replay = load(ReplayStore(dir.path().string()).path(1));
        EXPECT_TRUE(replay.start.survivors & kSurvivorAds);
        EXPECT_EQ(replay.start.market, static_cast<std::uint8_t>(c.market));

        // This engine takes its options from the replay alone. The market is not set by hand here,
        // so the right language has to come from the recording.
        platform::Engine engine(replayEngineOptions(replay));
        ReplayPlayer player(engine, replay);
        std::string error;
        ASSERT_TRUE(player.start(error)) << error;
        // The body is empty because step() does the work and returns false when there is nothing
        // left to play. The world then stays at the last frame, where the texts below are read.
        while (player.step()) {
        }
        EXPECT_EQ(player.mismatch(), "");

        std::string caption;
        std::vector<std::string> names;
        for (const VisibleText& t : visibleTexts(engine.world())) {
            if (t.path == "Canvas/UI/lvlCaption") caption = t.text;
            if (t.path == "CharacterUI/t_nickname") names.push_back(t.text);
        }
        EXPECT_EQ(caption, c.levelCaption);
        ASSERT_GE(names.size(), 2u);  // the player and at least one bot still in the arena
        // The player's name is the one the menu gave in the round, as stored in the recording.
        const auto stored =
            std::find_if(replay.start.settings.begin(), replay.start.settings.end(),
                         [](const ReplayValue& v) { return v.key == keys::kNickname; });
        ASSERT_NE(stored, replay.start.settings.end());
        EXPECT_NE(std::find(names.begin(), names.end(), stored->text), names.end());
        for (const std::string& name : names) {
            // In UTF-8 every byte of a non-ASCII character has its top bit set, and ASCII bytes
            // have it clear. The letter a is 0x61 and passes; a name with 等, whose first byte is
            // 0xE7, does not. One such character is enough to make the name not latin.
            const bool latin =
                std::all_of(name.begin(), name.end(), [](char ch) { return (ch & 0x80) == 0; });
            EXPECT_EQ(latin, c.latinNames) << name;
        }
    }
}

TEST(Replay, EveryCutAndEveryFlippedByteIsRefusedInOneLine) {
    const std::string bytes = encodeReplay(sampleReplay());
    Replay out;
    std::string error;
    ASSERT_TRUE(decodeReplay(bytes, out, error)) << error;
    // Wants a refusal with a reason of one line. An accepted copy is recorded as a failure and the
    // loops go on, so one run lists each damaged spot that got through.
    auto refused = [&](const std::string& damaged, const std::string& what) {
        std::string why;
        Replay r;
        if (decodeReplay(damaged, r, why)) {
            ADD_FAILURE() << what << " was accepted";
            return;
        }
        EXPECT_FALSE(why.empty()) << what;
        EXPECT_EQ(why.find('\n'), std::string::npos) << what;
    };
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        refused(bytes.substr(0, cut), "a cut at " + std::to_string(cut));
    // Three flips per byte: the lowest bit, the highest bit and all eight. No mask is zero, so the
    // byte surely changes: 0x47 becomes 0x46, 0xC7 and 0xB8.
    for (std::size_t at = 0; at < bytes.size(); ++at)
        for (unsigned char mask : {0x01, 0x80, 0xff}) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            refused(damaged, "a flip at " + std::to_string(at));
        }
}

TEST(Replay, OtherVersionsAndImpossibleValuesAreRefusedWithTheReason) {
    const struct {
        const char* what;
        void (*change)(Replay&);
        const char* reason;
    } cases[] = {
        {"another game version", [](Replay& r) { r.start.gameVersion = "0.0.1-old"; },
         "game version 0.0.1-old"},
        {"a scene that is no arena", [](Replay& r) { r.start.scene = "Menu"; }, "arena scene"},
        {"a frame time past the cap", [](Replay& r) { r.frames[1].input.dt = 5.0f; }, "frame time"},
        {"a pointer at infinity",
         [](Replay& r) { r.frames[1].input.position.x = std::numeric_limits<float>::infinity(); },
         "pointer position"},
        {"a place past twenty", [](Replay& r) { r.result.place = 21; }, "place"},
        {"no frames", [](Replay& r) { r.frames.clear(); }, "frame count"},
        {"a checkpoint after the last frame",
         [](Replay& r) {
             r.checkpoints.push_back({r.frameCount() + 5, 0});
         },
         "checkpoint"},
        {"an all-zero random state", [](Replay& r) { r.start.random = {}; }, "random state"},
    };
    // Each change is made before encoding, so the file is freshly written around one impossible
    // value, and the reason must name that value. The sample is copied per case, so changes do not
    // add up.
    for (const auto& c : cases) {
        Replay r = sampleReplay();
        c.change(r);
        Replay out;
        std::string error;
        EXPECT_FALSE(decodeReplay(encodeReplay(r), out, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }

    // A newer format is named as such, whatever follows it.
    std::string bytes = encodeReplay(sampleReplay());
    // The byte at index 4 carries the format number. The rest still belongs to format 1, so the
    // number has to be judged before the rest is checked for damage, or the message would be a
    // different one.
    bytes[4] = 2;
    Replay out;
    std::string error;
    EXPECT_FALSE(decodeReplay(bytes, out, error));
    EXPECT_EQ(error, "replay format 2, this game reads format 1");
    EXPECT_FALSE(decodeReplay("GIF89a", out, error));
    EXPECT_EQ(error, "not a replay file");
    EXPECT_FALSE(readReplayFile("/nonexistent/last-1.replay", out, error));
}

TEST(Replay, APlayedRoundThatStraysIsReportedAtTheFirstFrameThatDiffers) {
    const Replay& good = sampleReplay();
    // Three checkpoints at least, so that the second has one before it that still matches and one
    // after it.
    ASSERT_GE(good.checkpoints.size(), 3u);

    // A recorded hash that the round does not reach: named at that checkpoint's frame.
    Replay forged = good;
    const ReplayCheckpoint& second = forged.checkpoints[1];
    // Flipping the lowest bit is sure to give a different hash. The round itself is untouched, so
    // the first checkpoint still agrees and the report must name the second.
    forged.checkpoints[1].hash ^= 1;
    Playback p = play(forged);
    EXPECT_EQ(p.code, 1);
    // Searching backwards from position 0 matches only at the very start of the text. The space
    // after the number keeps an expected frame 30 from matching a reported 300.
    EXPECT_EQ(p.problem.rfind(fmt::format("replay: events differ from frame {} ", second.frame), 0),
              0u)
        << p.problem;

    // Other input from the middle of the round on: the events part at that frame or later, but
    // never before it.
    Replay steered = good;
    std::uint64_t frame = 0;
    std::size_t record = 0;
    // A record stands for one frame plus its repeats. With repeats 0, 4 and 2 there are 8 frames,
    // and the walk towards frame 4 goes 0, 1, 6 and stops at the third record. So frame is the
    // first frame that record covers, at or past the middle.
    while (record < steered.frames.size() && frame < good.frameCount() / 2)
        frame += 1 + steered.frames[record++].repeat;
    ASSERT_LT(record, steered.frames.size());
    for (std::size_t i = record; i < steered.frames.size(); ++i)
        steered.frames[i].input.held = false;  // the finger lifts for good
    p = play(steered);
    EXPECT_EQ(p.code, 1);
    unsigned long long at = 0;
    ASSERT_EQ(std::sscanf(p.problem.c_str(), "replay: events differ from frame %llu", &at), 1)
        << p.problem;
    EXPECT_GE(at, frame);
    EXPECT_EQ(std::count(p.problem.begin(), p.problem.end(), '\n'), 1);
}

TEST(Replay, TheViewerPausesAndChangesSpeedAndTheTimeBarLeavesTheRoundAlone) {
    WindowReplay shown(sampleReplay());
    std::string error;
    ASSERT_TRUE(shown.start(error)) << error;
    ReplayPlayer& player = shown.player();
    const float dt = sampleReplay().frames.front().input.dt;
    // Counts the recorded frames that a stretch of real time plays. The bounds below allow one
    // frame less than the exact product, as the time may fall just short of a frame's end.
    auto framesIn = [&](double realSeconds) {
        const std::uint64_t before = player.frame();
        shown.advance(realSeconds);
        return player.frame() - before;
    };
    // x1 plays the recorded frame times as they were (give or take the frame in progress).
    const auto atOne = framesIn(20 * dt);
    EXPECT_GE(atOne, 19u);
    EXPECT_LE(atOne, 20u);
    shown.key("space");
    EXPECT_TRUE(shown.paused());
    EXPECT_EQ(framesIn(1.0), 0u);
    shown.key("space");
    for (int i = 0; i < 5; ++i)
        shown.key("right");
    EXPECT_EQ(shown.speed(), 8.0f);  // the fastest, however often pressed
    // Five frame times at eight times the speed make 40 frames.
    const auto atEight = framesIn(5 * dt);
    EXPECT_GE(atEight, 39u);
    EXPECT_LE(atEight, 40u);
    for (int i = 0; i < 9; ++i)
        shown.key("down");
    EXPECT_EQ(shown.speed(), 0.25f);
    // Eight frame times at a quarter of the speed make two frames.
    const auto atQuarter = framesIn(8 * dt);
    EXPECT_GE(atQuarter, 1u);
    EXPECT_LE(atQuarter, 2u);

    // The bar's objects are in the world the whole time; the round is still the recorded one.
    EXPECT_NE(shown.world().find("ReplayBar"), nullptr);
    shown.key("up");
    shown.key("up");
    shown.key("up");
    shown.key("up");
    while (!player.done())
        shown.advance(1.0);
    EXPECT_EQ(player.mismatch(), "");
}

TEST(Replay, TheEndPanelsReplayButtonAsksForTheRoundJustFinished) {
    struct Desk : ReplayDesk {
        int asked = 0;
        void replayLastRound() override { ++asked; }
    } desk;
    platform::EngineOptions o;
    o.seed = 3;
    platform::Engine engine(o);
    // The world is given a plain pointer to desk, which is declared before the engine and so
    // outlives it.
    engine.world().setService<ReplayDesk>(&desk);
    ASSERT_TRUE(engine.world().loadSceneNow("Game0"));
    HeadlessRoundOptions round;
    round.autoplay = true;
    HeadlessRoundResult result;
    ASSERT_TRUE(playHeadlessRound(engine, round, result));
    ASSERT_TRUE(result.finished);
    platform::GameObject* panel = engine.world().find("GameFinish");
    ASSERT_NE(panel, nullptr);
    platform::GameObject* button = panel->findDescendant(scenes::kEndPanelReplayButton);
    ASSERT_NE(button, nullptr);
    // Zero before the press and one after it: finishing the round must not ask for a replay by
    // itself.
    EXPECT_EQ(desk.asked, 0);
    ASSERT_TRUE(pressOnScreen(engine, *button));
    EXPECT_EQ(desk.asked, 1);
    // Nothing else happened: the panel is still up in the same scene.
    EXPECT_NE(engine.world().find("GameFinish"), nullptr);
}
