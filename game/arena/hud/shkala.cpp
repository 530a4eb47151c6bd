/*
 * Turns values pushed by the caller into bar fills, a number and icons; an unset reference skips
 * just its own element.
 */
#include "game/arena/hud/shkala.h"

#include <string>

#include "platform/core/game_object.h"

void Shkala::start() {
    // Begins as a herbivore without the scavenger icon; icons set before this start are
    // overwritten.
    ChangeFoodIcons(false, false);
}

void Shkala::SetEvo(float rate) {
    // Fill is a fraction, so a meter of 50 gives 0.5.
    if (auto* bar = skal_evo.get()) bar->fillAmount = rate / 100.0f;
}

void Shkala::SetFood(float rate) {
    if (auto* bar = skal_food.get()) bar->fillAmount = rate / 100.0f;
}

void Shkala::ChangeFoodRate(int count) {
    if (auto* text = t_fooRate.get()) text->text = std::to_string(count);
}

void Shkala::ChangeFoodIcons(bool predator, bool scavenger) {
    if (auto* status = i_status.get()) status->sprite = predator ? s_predator : s_herbivore;
    if (auto* icon = i_scavenger.get()) icon->gameObject().setActive(scavenger);
}
