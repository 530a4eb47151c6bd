#include "app/headless_round.h"

#include "app/headless_host.h"

#include <fmt/format.h>

#include <vector>

#include "creatures/controll.h"
#include "platform/core/engine.h"
#include "round/game_manager.h"

bool runHeadlessRound(const HeadlessRoundOptions& options, HeadlessRoundResult& result) {
    const platform::EngineOptions& eo = options.engine;
    platform::Engine engine(eo);
    scriptHeadlessHost(engine);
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
    // Bots leave the arena only by being eaten, so every bot gone from its spawn slot counts.
    std::vector<platform::Ref<platform::GameObject>> bots;
    auto countEaten = [&] {
        result.botsEaten = 0;
        for (const auto& b : bots)
            if (!b) ++result.botsEaten;
    };
    for (long i = 0; i < frames && gm; ++i) {
        readLevel();  // the player's object is gone after the frame of its death
        engine.step();
        readLevel();
        if (i == 0)
            for (const auto& slot : gm->Enemys)
                if (platform::GameObject* g = slot.get())
                    if (auto* c = g->get<Controll>(); c && c->Bot) bots.push_back(slot);
        countEaten();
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
    if (!r.finished)
        return fmt::format("round: unfinished seconds={:g} bots_eaten={}", r.seconds, r.botsEaten);
    return fmt::format("round: result={} place={} gold={} seconds={:.2f} level={} bots_eaten={}",
                       r.win ? "win" : "lose", r.place, r.gold, r.seconds, r.level, r.botsEaten);
}
