/*
 * Draws one entry of `foods` on waking and instantiates it under the pickup's transform; an empty
 * list adds nothing.
 */
#include "game/arena/round/on_food.h"

#include "platform/core/game_object.h"

void OnFood::awake() {
    if (foods.empty()) return;
    platform::World& w = world();
    const int k = w.random().range(0, static_cast<int>(foods.size()));
    w.instantiate(foods[static_cast<std::size_t>(k)], std::nullopt, std::nullopt, &transform(),
                  true);
}
