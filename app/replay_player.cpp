/*
 * Replays a recorded round by standing in for the engine's live input and host notices, then
 * compares the outcome with the recording. `start` puts back the recorded state and loads the
 * scene, and must succeed before the first `step`. Each `step` runs one world frame; the tap
 * callbacks hand over the record that `record_` and `repeat_` point at and pass the same data to
 * the recorder. Once the frames run out, `mismatch` sets the recorder's round against the recorded
 * one.
 */
#include "app/replay_player.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/headless_round.h"
#include "game/services/ads/ad_manager.h"
#include "game/services/analytics/metrica.h"
#include "platform/core/log.h"
#include "scenes/ad_scene_objects.h"

ReplayPlayer::ReplayPlayer(platform::Engine& engine, const Replay& replay)
    : engine_(engine), replay_(replay), total_(replay.frameCount()) {}

ReplayPlayer::~ReplayPlayer() {
    // The engine outlives the player, so both taps are cleared here; otherwise it would keep
    // pointers to a destroyed object.
    engine_.input().setTap(nullptr);
    engine_.bridge().setTap(nullptr);
}

bool ReplayPlayer::start(std::string& error) {
    platform::World& world = engine_.world();
    const ReplayStart& s = replay_.start;
    // Checked before anything is written, so an unknown scene leaves the settings and the world
    // untouched.
    if (!platform::SceneRegistry::global().find(s.scene)) {
        error = "no scene named " + s.scene;
        return false;
    }
    platform::SettingsStore& store = engine_.settings();
    for (const ReplayValue& v : s.settings)
        if (v.isText)
            store.setString(v.key, v.text);
        else
            store.setInt(v.key, v.number);

    // The objects that outlived the scenes before the round, in the order the start-up made them.
    if (s.survivors & kSurvivorAnalytics) {
        platform::GameObject& host = world.create(Metrica::kHostName);
        host.add<Metrica>().timerLoad = Metrica::kTimerSpent;  // the start-up is long over
        host.keepAcrossScenes();
    }
    if (s.survivors & kSurvivorAds) {
        ADManager::run(world).marketOverride = static_cast<gnhw>(s.market);
        platform::GameObject& ads = scenes::buildAdManagerObject(world);
        ads.keepAcrossScenes();
        // The domestic splash logo belongs to the start-up, long over when the round began; it
        // would cover the screen and take the recorded presses.
        ads.get<ADManager>()->isApplication = true;
    }
    if (s.survivors & kSurvivorLanguage)
        scenes::buildLanguageManagerObject(world).keepAcrossScenes();

    // The recorder gets no input or bridge to tap, because the player takes both taps itself and
    // forwards every frame and batch to it.
    recorder_ = std::make_unique<RoundRecorder>(world, nullptr, nullptr, nullptr);
    engine_.input().setTap(this);
    engine_.bridge().setTap(this);
    engine_.input().restorePointerState(s.pointerHeld, s.pointerOverUi);
    // Random state and clock go in after the surviving objects are built and right before the
    // scene loads, so nothing done above can shift what the round starts from.
    world.random().setState(s.random);
    world.restoreClock(s.clock);
    startTime_ = s.clock.time;
    if (!world.loadSceneNow(s.scene)) {
        error = "no scene named " + s.scene;
        return false;
    }
    return true;
}

bool ReplayPlayer::step() {
    if (done()) return false;
    // The position moves on only after the world has stepped, so the taps read the same record
    // that gave this frame its `dt`. A record with `repeat` 2 plays three times, with `repeat_` at
    // 0, 1 and 2, before `record_` advances.
    engine_.world().step(replay_.frames[record_].input.dt);
    ++played_;
    if (repeat_ < replay_.frames[record_].repeat) {
        ++repeat_;
    } else {
        ++record_;
        repeat_ = 0;
    }
    // A recording that stops in the middle of its round ends the played round there too.
    if (done()) recorder_->stop();
    return true;
}

void ReplayPlayer::inputFrame(platform::World& world, platform::InputFrame& frame) {
    if (record_ < replay_.frames.size()) frame = replay_.frames[record_].input;
    // Runs after the replacement, so the recorder sees the recorded input and not the live one.
    recorder_->inputFrame(world, frame);
}

void ReplayPlayer::notices(platform::World& world, std::vector<platform::BridgeMessage>& batch) {
    // The live host's notices are not the round's; the recorded ones come with their frame.
    batch.clear();
    // Notices belong to the first playing of a record; its repeats get an empty batch, or the same
    // notice would arrive again.
    if (record_ < replay_.frames.size() && repeat_ == 0) batch = replay_.frames[record_].notices;
    recorder_->notices(world, batch);
}

double ReplayPlayer::seconds() const {
    return engine_.world().time().time - startTime_;
}

// Null until the recorder holds an ended round. The pointer leads into the recorder, so it must
// not be used after the player is gone.
const Replay* ReplayPlayer::played() const {
    return recorder_ && recorder_->last() ? &*recorder_->last() : nullptr;
}

std::string ReplayPlayer::mismatch() const {
    const Replay* p = played();
    // A round that has not ended strays where its events so far first differ, when they do.
    const Replay* sofar = p ? p : (recorder_ ? &recorder_->current() : nullptr);
    if (sofar) {
        const auto& a = replay_.checkpoints;
        const auto& b = sofar->checkpoints;
        const std::size_t n = std::min(a.size(), b.size());
        // Only the part both lists share is compared here. The earlier frame is named: recorded at
        // 120 but played at 118 reports 118.
        for (std::size_t i = 0; i < n; ++i)
            if (a[i].frame != b[i].frame || a[i].hash != b[i].hash)
                return fmt::format(
                    "replay: events differ from frame {} (recorded hash {:016x}, played {:016x})",
                    std::min(a[i].frame, b[i].frame), a[i].hash, b[i].hash);
        // With 5 recorded checkpoints and 3 played, `a[3]` is the first one that never came.
        if (!p && b.size() < a.size())
            return fmt::format("replay: events differ from frame {} (missing in the replay)",
                               a[b.size()].frame);
    }
    if (!p)
        return fmt::format("replay: the played round did not end within its {} recorded frames",
                           total_);
    const auto& a = replay_.checkpoints;
    const auto& b = p->checkpoints;
    const std::size_t n = std::min(a.size(), b.size());
    if (a.size() != b.size()) {
        // The shared part already matched, so index `n`, the shorter length, is the first entry
        // that only the longer list has.
        const ReplayCheckpoint& extra = a.size() > b.size() ? a[n] : b[n];
        return fmt::format("replay: events differ from frame {} ({})", extra.frame,
                           a.size() > b.size() ? "the recorded events stop short in the replay"
                                               : "the replay has events the recording lacks");
    }
    if (p->result.hash != replay_.result.hash)
        return fmt::format("replay: event hash {:016x}, recorded {:016x}", p->result.hash,
                           replay_.result.hash);
    // Compared as printed, so a difference that the round line does not show is no mismatch.
    const std::string played = formatReplayResult(p->result);
    const std::string recorded = formatReplayResult(replay_.result);
    if (played != recorded)
        return fmt::format("replay: same events, but the round line differs (recorded \"{}\")",
                           recorded);
    return {};
}

// Goes through the headless round's own formatter, so both kinds of round print alike; result
// fields not copied here keep their defaults.
std::string formatReplayResult(const ReplayResult& r) {
    HeadlessRoundResult h;
    h.finished = r.finished;
    h.win = r.win;
    h.place = r.place;
    h.gold = r.gold;
    h.seconds = r.seconds;
    h.level = r.level;
    h.kills = r.kills;
    h.botsEaten = r.botsEaten;
    return formatRoundResult(h);
}

// No data folder is set, which keeps the settings in memory: `start` overwrites them with the
// recorded ones.
platform::EngineOptions replayEngineOptions(const Replay& replay) {
    platform::EngineOptions options;
    options.seed = replay.start.seed;
    // The host's language, as the desktop host of the round answered it (1 Chinese, 2 English).
    const bool domestic = (replay.start.survivors & kSurvivorAds) &&
                          static_cast<gnhw>(replay.start.market) != gnhw::EN;
    // The market counts only when the ad manager was among the survivors; without it the host
    // answers 2.
    options.host.languageType = domestic ? 1 : 2;
    return options;
}

int playReplayHeadless(const Replay& replay, std::string& report, std::string& problem) {
    platform::Engine engine(replayEngineOptions(replay));
    // Declared after the engine so that it is destroyed first, as its destructor still uses the
    // engine.
    ReplayPlayer player(engine, replay);
    std::string error;
    if (!player.start(error)) {
        problem = "replay: " + error + "\n";
        // A failed start returns 2 and leaves `report` unwritten.
        return 2;
    }
    while (player.step()) {
    }
    const Replay* played = player.played();
    const std::string line = played ? formatReplayResult(played->result) : "round: not played";
    // A round that never ended still gets a report, with hash 0; `mismatch` then always has a line
    // to give, so the result is 1.
    report = fmt::format("{}\nhash: {:016x}\n", line, played ? played->result.hash : 0);
    const std::string diff = player.mismatch();
    if (!diff.empty()) {
        problem = diff + "\n";
        return 1;
    }
    return 0;
}
