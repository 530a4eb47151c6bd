#include "app/headless_round.h"

#include "app/headless_host.h"
#include "app/screen_stager.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "game/arena/creatures/autopilot.h"
#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/round/round_recorder.h"
#include "game/arena/skills/skill_panel_pilot.h"
#include "game/common/replay_store.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_rect.h"
#include "scenes/arena_templates.h"

namespace {

// Frames the end panel gets to come up before the autopilot gives up on it.
constexpr int kEndPanelWaitFrames = 5;
// A bot that has not left a circle of this radius stands still; a walking bot leaves it in an
// eighth of a second.
constexpr float kStillRadius = 0.5f;

// How long each bot has stood still, watched frame by frame.
class StillWatch {
  public:
    void add(const platform::Ref<platform::GameObject>& bot) {
        if (bot) bots_.push_back({bot, bot->transform().position(), 0.0});
    }
    void frame(double dt) {
        for (Bot& b : bots_) {
            const platform::GameObject* g = b.bot.get();
            if (!g) continue;
            const platform::Vec3 here = g->transform().position();
            if (glm::distance(here, b.anchor) < kStillRadius) {
                b.still += dt;
                longest_ = std::max(longest_, b.still);
            } else {
                b.anchor = here;
                b.still = 0.0;
            }
        }
    }
    double longest() const { return longest_; }

  private:
    struct Bot {
        platform::Ref<platform::GameObject> bot;
        platform::Vec3 anchor;
        double still;
    };
    std::vector<Bot> bots_;
    double longest_ = 0.0;
};

platform::GameObject* endPanelButton(platform::World& world, EndScreenChoice choice) {
    platform::GameObject* panel = world.find("GameFinish");
    if (!panel) return nullptr;
    return panel->findDescendant(choice == EndScreenChoice::Restart ? scenes::kEndPanelRestartButton
                                                                    : scenes::kEndPanelHomeButton);
}

/// Presses the chosen end panel button and runs until the scene it loads is in place.
void leaveEndScreen(platform::Engine& engine, EndScreenChoice choice, HeadlessRoundResult& result) {
    platform::World& world = engine.world();
    const std::uint64_t loads = world.sceneLoads();
    for (int i = 0; i < kEndPanelWaitFrames; ++i) {
        if (platform::GameObject* button = endPanelButton(world, choice)) {
            if (pressOnScreen(engine, *button) && world.sceneLoads() != loads)
                result.leftFor = world.sceneName();
            return;
        }
        engine.step();
    }
}

}  // namespace

bool pressReaches(platform::World& world, platform::Input& input, platform::GameObject& element) {
    const platform::UiRect* rect = element.get<platform::UiRect>();
    if (!rect) return false;
    platform::GameObject* hit = input.uiHitAt(world, input.canvasToScreen(rect->box().center()));
    for (platform::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &element) return true;
    return false;
}

bool pressOnScreen(platform::Engine& engine, platform::GameObject& element) {
    const platform::UiRect* rect = element.get<platform::UiRect>();
    if (!rect || !element.activeInHierarchy()) return false;
    platform::Input& input = engine.input();
    // A finger still down (the autopilot's) must lift first, or no new press begins.
    if (input.pointerHeld()) {
        input.setPointer(false, input.pointerPosition());
        engine.step();
    }
    const platform::Vec2 at = input.canvasToScreen(rect->box().center());
    input.setPointer(true, at);
    engine.step();
    input.setPointer(false, at);
    engine.step();
    return true;
}

bool runHeadlessRound(const HeadlessRoundOptions& options, HeadlessRoundResult& result) {
    platform::Engine engine(options.engine);
    scriptHeadlessHost(engine);
    std::unique_ptr<ReplayStore> store;
    std::unique_ptr<RoundRecorder> recorder;
    if (!options.replayFolder.empty()) {
        store = std::make_unique<ReplayStore>(options.replayFolder);
        recorder =
            std::make_unique<RoundRecorder>(engine.world(), &engine.input(), &engine.bridge(),
                                            [&store](Replay&& r) { store->add(std::move(r)); });
    }
    // A scene of the game opens as in a window: after the start-up has made the ad and language
    // managers (the market's screens and bot names) and the menu has named the player.
    platform::World& world = engine.world();
    if (isPlayedScene(options.scene) ? !openScene(world, options.scene)
                                     : !world.loadSceneNow(options.scene))
        return false;
    const bool ok = playHeadlessRound(engine, options, result);
    recorder.reset();  // a round still running is recorded as left
    return ok;
}

bool playHeadlessRound(platform::Engine& engine, const HeadlessRoundOptions& options,
                       HeadlessRoundResult& result) {
    platform::World& world = engine.world();
    GameManager* found = world.findComponent<GameManager>();
    if (!found || found->menu) return false;
    const platform::Ref<GameManager> gm = found->ref<GameManager>();

    const double begin = world.time().time;
    const long frames = static_cast<long>(options.seconds / engine.options().frameTime + 0.5);
    result = {};
    auto readLevel = [&] {
        if (platform::GameObject* p = gm->Player.get())
            if (auto* c = p->get<Controll>()) {
                result.level = c->level;
                result.kills = c->kills;
            }
    };
    // Bots leave the arena only by being eaten, so every bot gone from its spawn slot counts.
    std::vector<platform::Ref<platform::GameObject>> bots;
    auto countEaten = [&] {
        result.botsEaten = 0;
        for (const auto& b : bots)
            if (!b) ++result.botsEaten;
    };
    if (options.autoplay) ensureAutopilot(world);
    // Each level-up of the player freezes the round on the choice panel; a press answers it.
    SkillPanelPilot pilot;
    StillWatch still;
    for (long i = 0; i < frames && gm; ++i) {
        readLevel();  // the player's object is gone after the frame of its death
        pilot.drive(world, engine.input());
        engine.step();
        readLevel();
        if (i == 0)
            for (const auto& slot : gm->Enemys)
                if (platform::GameObject* g = slot.get())
                    if (auto* c = g->get<Controll>(); c && c->Bot) {
                        bots.push_back(slot);
                        still.add(slot);
                    }
        still.frame(world.deltaTime());
        result.longestBotStill = still.longest();
        countEaten();
        if (gm->gameFinished) {
            result.finished = true;
            result.win = gm->won();
            result.place = gm->playerNum;
            result.gold = gm->gold;
            result.seconds = world.time().time - begin;
            if (options.endScreen != EndScreenChoice::Stay)
                leaveEndScreen(engine, options.endScreen, result);
            return true;
        }
    }
    result.seconds = options.seconds;
    return true;
}

void ensureAutopilot(platform::World& world) {
    if (world.findComponent<Autopilot>()) return;
    const GameManager* gm = world.findComponent<GameManager>();
    if (!gm || gm->menu) return;
    world.create("Autopilot").add<Autopilot>();
}

std::string formatRoundResult(const HeadlessRoundResult& r) {
    if (!r.finished)
        return fmt::format("round: unfinished seconds={:g} bots_eaten={}", r.seconds, r.botsEaten);
    return fmt::format(
        "round: result={} place={} gold={} seconds={:.2f} level={} kills={} bots_eaten={}",
        r.win ? "win" : "lose", r.place, r.gold, r.seconds, r.level, r.kills, r.botsEaten);
}
