/*
 * Grows the model through its parent's scale and spawns a timed tail effect, while the remaining
 * hooks do nothing.
 */
#include "game/arena/creatures/on_model_effect.h"

#include "platform/core/game_object.h"

using platform::Vec3;

void OnModelEffect::DoBig() {
    platform::Transform* place = transform().parent();
    if (!place) return;
    // Three calls from scale 1 give 1.45 on each axis.
    place->setLocalScale(place->localScale() + Vec3(kGrowthStep));
}

void OnModelEffect::effect_tailDrop(bool st) {
    // Controll::s_droptail passes true when the skill is gained, and nothing is shown then.
    if (st || !tailEffect) return;
    platform::GameObject& copy =
        world().instantiate(tailEffect, transform().position(), transform().rotation());
    world().destroy(copy, kTailEffectSeconds);
}

void OnModelEffect::effect_predator(bool) {}
void OnModelEffect::effect_longNeck() {}
void OnModelEffect::effect_biggest() {}
void OnModelEffect::effect_poison() {}
void OnModelEffect::effect_jump() {}
void OnModelEffect::effect_flight() {}
void OnModelEffect::effect_hidden(bool, bool) {}
