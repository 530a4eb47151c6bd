#include "app/headless_round.h"

#include <fmt/format.h>

#include "creatures/controll.h"
#include "platform/core/engine.h"
#include "round/game_manager.h"
#include "skills/skill_panel_pilot.h"

bool runHeadlessRound(const HeadlessRoundOptions& options, HeadlessRoundResult& result) {
    platform::EngineOptions eo;
    eo.seed = options.seed;
    eo.settingsPath = options.settingsPath;
    platform::Engine engine(eo);
    platform::World& world = engine.world();
    if (!world.loadSceneNow(options.scene)) return false;
    GameManager* found = world.findComponent<GameManager>();
    if (!found || found->menu) return false;
    const platform::Ref<GameManager> gm = found->ref<GameManager>();

    const long frames = static_cast<long>(options.seconds / eo.frameTime + 0.5);
    result = {};
    auto readLevel = [&] {
        if (platform::GameObject* p = gm->Player.get())
            if (auto* c = p->get<Controll>()) result.level = c->level;
    };
    // Each level-up of the player freezes the round on the choice panel; a press answers it.
    SkillPanelPilot pilot;
    for (long i = 0; i < frames && gm; ++i) {
        readLevel();  // the player's object is gone after the frame of its death
        pilot.drive(world, engine.input());
        engine.step();
        readLevel();
        if (gm->gameFinished) {
            result.finished = true;
            result.win = gm->won();
            result.place = gm->playerNum;
            result.gold = gm->gold;
            result.seconds = world.time().time;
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
