/*
 * Runs a countdown while no food exists and places the next one when it drops below zero. A slower
 * timer compares the spawner's distance from the world origin with the round manager's gameZone,
 * and once outside the spawner only sinks until it is destroyed.
 */
#include "game/arena/round/food_respawn.h"

#include "game/arena/round/game_manager.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"

namespace {

// Respawn delays drawn at start for spawners that leave them at 0, seconds.
constexpr float kDrawMinLow = 0.0f;
constexpr float kDrawMinHigh = 4.0f;
constexpr float kDrawMaxLow = 10.0f;
constexpr float kDrawMaxHigh = 20.0f;

}  // namespace

void FoodRespawn::start() {
    platform::World& w = world();
    if (time_min == 0.0f) time_min = w.random().range(kDrawMinLow, kDrawMinHigh);
    if (time_max == 0.0f) time_max = w.random().range(kDrawMaxLow, kDrawMaxHigh);
    // Both delays must be settled by now, because DoFood draws the next countdown from them.
    if (!dontRespAtStart) DoFood();
    GM = game::requireRef<GameManager>(*this, names::kGameManager);
    // Spawners made together check the zone at different moments.
    timerZone = time_min;
}

void FoodRespawn::DoFood() {
    const platform::Template& food = scavenger ? foodCorpse : predator ? foodPredator : foodHerb;
    if (food) {
        curFood = world().instantiate(food, std::nullopt, std::nullopt, &transform(), true).ref();
    }
    // Drawn even when the template is empty, so the next attempt waits a full delay instead of
    // coming every frame.
    timer = world().random().range(time_min, time_max);
}

void FoodRespawn::update() {
    const float dt = world().deltaTime();
    if (startDestroy) {
        transform().translate(-transform().up() * (kSinkSpeed * dt));
        return;
    }
    if (!curFood) {
        timer -= dt;
        if (timer < 0.0f) DoFood();
    }
    timerZone += dt;
    // With time_min at 3 the first check comes after about 2 seconds, later ones about every 5.
    if (timerZone > kZoneCheckPeriod) {
        timerZone = 0.0f;
        const GameManager* gm = GM.get();
        if (gm && glm::length(transform().position()) > gm->gameZone) {
            startDestroy = true;
            world().destroy(gameObject(), kSinkSeconds);
        }
    }
}
