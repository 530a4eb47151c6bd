/*
 * Turns one world's callbacks into a Replay per arena round. sceneLoading notes the start state in
 * `pending_`, and the next inputFrame has begin adopt it if the scene holds a GameManager outside
 * menu mode. In each frame inputFrame must come before notices, because it opens `current_`, which
 * notices adds to and endFrame commits. Journal records feed a running hash in between. finish
 * fills in the result, keeps a copy and moves the recording to the sink.
 */
#include "game/arena/round/round_recorder.h"

#include <bit>

#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/common/settings_keys.h"
#include "game/services/ads/ad_manager.h"
#include "game/services/analytics/metrica.h"
#include "platform/core/log.h"
#include "platform/storage/settings_store.h"

namespace {

// The standard 64-bit FNV-1a parameters; changing either makes new hashes incomparable with those
// of existing recordings.
constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
// Names of the objects that outlive scenes, as the start-up scene makes them.
constexpr const char* kAdManagerName = "ADManager";
constexpr const char* kLanguageManagerName = "LanguageManager";

// Floats are compared by bit pattern: 0.0 and -0.0 differ, and a NaN matches an identical NaN.
// Frames are therefore merged only when these fields agree exactly.
bool sameInput(const platform::InputFrame& a, const platform::InputFrame& b) {
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return bits(a.dt) == bits(b.dt) && a.held == b.held &&
           bits(a.position.x) == bits(b.position.x) && bits(a.position.y) == bits(b.position.y) &&
           bits(a.keyAxes.x) == bits(b.keyAxes.x) && bits(a.keyAxes.y) == bits(b.keyAxes.y) &&
           a.escape == b.escape && bits(a.screenSize.x) == bits(b.screenSize.x) &&
           bits(a.screenSize.y) == bits(b.screenSize.y);
}

}  // namespace

// sceneLoading reads each key except the nickname as an integer, so another text key here needs
// its own case there.
const std::vector<std::string_view>& RoundRecorder::roundKeys() {
    // Everything a round may read at its start or end; the nickname is the one text.
    static const std::vector<std::string_view> k = {keys::kNickname,      keys::kGold,
                                                    keys::kLvlCount,      keys::kStageNum,
                                                    keys::kCurSkin,       keys::kFirstStart,
                                                    keys::kSZoom,         keys::kTechStart,
                                                    keys::kFirstSettings, keys::kVivoGamecenterDay};
    return k;
}

RoundRecorder::RoundRecorder(platform::World& world, platform::Input* input,
                             platform::JavaBridge* bridge, Sink sink)
    : world_(world), input_(input), bridge_(bridge), sink_(std::move(sink)) {
    // A journal the world already has is shared; otherwise the recorder owns one and withdraws it
    // from the world in its destructor.
    journal_ = world.service<RoundJournal>();
    if (!journal_) {
        ownJournal_ = std::make_unique<RoundJournal>();
        journal_ = ownJournal_.get();
        world.setService<RoundJournal>(journal_);
    }
    // Each byte is xored in and the product wraps modulo 2^64, so the order of records matters as
    // well as their content. The hash is not reset between frames: a checkpoint covers everything
    // since the round began.
    journal_->setObserver([this](std::string_view record) {
        if (!active_) return;
        for (unsigned char c : record)
            hash_ = (hash_ ^ c) * kFnvPrime;
        eventsThisFrame_ = true;
    });
    world.addSystem(this);
    if (input_) input_->setTap(this);
    if (bridge_) bridge_->setTap(this);
}

void RoundRecorder::stop() {
    if (!active_) return;
    // Input already taken for a frame that has not reached endFrame still goes into the recording.
    commitFrame();
    finish(world_, false);
}

RoundRecorder::~RoundRecorder() {
    stop();  // the game closes in the middle of a round: what was played is still a replay
    // Another tap may have taken this place since; only our own is removed.
    if (input_ && input_->tap() == this) input_->setTap(nullptr);
    if (bridge_) bridge_->setTap(nullptr);
    world_.removeSystem(this);
    // The observer captures `this`, and a shared journal can outlive the recorder.
    journal_->setObserver({});
    if (ownJournal_) world_.setService<RoundJournal>(nullptr);
}

void RoundRecorder::sceneLoading(platform::World& world, const std::string& name) {
    if (active_) {
        // The round is left for another scene (restart, menu): its frames so far are the record.
        commitFrame();
        finish(world, false);
    }
    ReplayStart s;
    s.gameVersion = std::string(gameVersion());
    s.scene = name;
    s.random = world.random().state();
    s.clock = world.clock();
    if (const auto* input = world.service<platform::Input>()) {
        s.pointerHeld = input->pointerHeld();
        s.pointerOverUi = input->pointerOverUi();
    }
    if (Metrica::find(world)) s.survivors |= kSurvivorAnalytics;
    if (platform::GameObject* g = world.find(kAdManagerName)) {
        s.survivors |= kSurvivorAds;
        if (const auto* ads = g->get<ADManager>())
            s.market = static_cast<std::uint8_t>(ads->Locale_area);
    }
    if (world.find(kLanguageManagerName)) s.survivors |= kSurvivorLanguage;
    if (const auto* store = world.service<platform::SettingsStore>())
        for (std::string_view key : roundKeys()) {
            // A key that is not stored is left out, which keeps "not set" distinct from a stored
            // 0.
            if (!store->hasKey(key)) continue;
            ReplayValue v;
            v.key = std::string(key);
            v.isText = key == keys::kNickname;
            if (v.isText)
                v.text = store->getString(key);
            else
                v.number = store->getInt(key);
            s.settings.push_back(std::move(v));
        }
    pending_ = std::move(s);
}

// Needs `pending_` to be set: its content is moved out here, and the caller resets it.
void RoundRecorder::begin(platform::World& world) {
    GameManager* gm = world.findComponent<GameManager>();
    if (!gm || gm->menu) return;  // not an arena scene: nothing to record
    replay_ = {};
    replay_.start = std::move(*pending_);
    frame_ = 0;
    hash_ = kFnvBasis;
    eventsThisFrame_ = false;
    haveCurrent_ = false;
    gm_ = gm->ref<GameManager>();
    bots_.clear();
    level_ = kills_ = 0;
    active_ = true;
}

void RoundRecorder::inputFrame(platform::World& world, platform::InputFrame& frame) {
    if (pending_) {
        begin(world);
        // Cleared even when begin found no arena, so the note of a menu scene cannot start a round
        // later.
        pending_.reset();
    }
    if (!active_) return;
    current_ = {};
    current_.input = frame;
    haveCurrent_ = true;
}

void RoundRecorder::notices(platform::World&, std::vector<platform::BridgeMessage>& batch) {
    if (!active_ || !haveCurrent_) return;
    current_.notices.insert(current_.notices.end(), batch.begin(), batch.end());
}

void RoundRecorder::commitFrame() {
    if (!haveCurrent_) return;
    haveCurrent_ = false;
    std::vector<ReplayFrame>& frames = replay_.frames;
    // A frame with notices gets its own entry, since a repeat would stand for its notices too.
    // Three equal frames without notices become one entry with `repeat` raised twice, while
    // `frame_` advances by three.
    if (!frames.empty() && current_.notices.empty() && frames.back().notices.empty() &&
        sameInput(frames.back().input, current_.input))
        ++frames.back().repeat;
    else
        frames.push_back(std::move(current_));
    // Uses the index before the increment: events in the first frame give a checkpoint for frame
    // 0.
    if (eventsThisFrame_) replay_.checkpoints.push_back({frame_, hash_});
    eventsThisFrame_ = false;
    ++frame_;
}

// When the player's creature is gone, the level and kills last read stay and go into the result.
void RoundRecorder::readPlayer() {
    const GameManager* gm = gm_.get();
    if (!gm) return;
    if (platform::GameObject* p = gm->Player.get())
        if (const auto* c = p->get<Controll>()) {
            level_ = c->level;
            kills_ = c->kills;
        }
}

void RoundRecorder::endFrame(platform::World& world) {
    if (!active_) return;
    // Must be read before commitFrame, which advances `frame_`.
    const bool first = frame_ == 0;
    commitFrame();
    readPlayer();
    GameManager* gm = gm_.get();
    if (first && gm)
        for (const auto& slot : gm->Enemys)
            if (platform::GameObject* g = slot.get())
                if (const auto* c = g->get<Controll>(); c && c->Bot) bots_.push_back(slot);
    // A vanished manager means the round was left, so it is recorded as unfinished.
    if (!gm) {
        finish(world, false);
    } else if (gm->gameFinished) {
        finish(world, true);
    } else if (frame_ >= kReplayMaxFrames) {
        platform::log::warn("Replay", "round longer than {} frames, not recorded", frame_);
        // Nothing reaches the sink, and `last_` keeps the previous recording.
        active_ = false;
    }
}

void RoundRecorder::finish(platform::World& world, bool finished) {
    active_ = false;
    if (replay_.frames.empty()) return;
    ReplayResult& r = replay_.result;
    r = {};
    r.finished = finished;
    // Both times come from the world's clock: a start at 12.0 and an end at 75.5 give 63.5
    // seconds.
    r.seconds = world.time().time - replay_.start.clock.time;
    r.hash = hash_;
    // A round that was left keeps the default win, place and gold.
    if (const GameManager* gm = gm_.get(); gm && finished) {
        r.win = gm->won();
        r.place = gm->playerNum;
        r.gold = gm->gold;
    }
    r.level = level_;
    r.kills = kills_;
    // A reference listed in the first frame that is now empty counts as an eaten bot.
    for (const auto& b : bots_)
        if (!b) ++r.botsEaten;
    // Copied before the move below hands the recording's contents to the sink.
    last_ = replay_;
    if (sink_) sink_(std::move(replay_));
    replay_ = {};
}
