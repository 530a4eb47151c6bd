#include "app/headless_round.h"

#include "app/headless_host.h"

#include <fmt/format.h>

#include "creatures/controll.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_rect.h"
#include "round/game_manager.h"
#include "scenes/arena_templates.h"

namespace {

// Frames the end panel gets to come up before the autopilot gives up on it.
constexpr int kEndPanelWaitFrames = 5;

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

bool pressOnScreen(platform::Engine& engine, platform::GameObject& element) {
    const platform::UiRect* rect = element.get<platform::UiRect>();
    if (!rect || !element.activeInHierarchy()) return false;
    platform::Input& input = engine.input();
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
    if (!engine.world().loadSceneNow(options.scene)) return false;
    return playHeadlessRound(engine, options, result);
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
            if (auto* c = p->get<Controll>()) result.level = c->level;
    };
    for (long i = 0; i < frames && gm; ++i) {
        readLevel();  // the player's object is gone after the frame of its death
        engine.step();
        readLevel();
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

std::string formatRoundResult(const HeadlessRoundResult& r) {
    if (!r.finished) return fmt::format("round: unfinished seconds={:g}", r.seconds);
    return fmt::format("round: result={} place={} gold={} seconds={:.2f} level={}",
                       r.win ? "win" : "lose", r.place, r.gold, r.seconds, r.level);
}
