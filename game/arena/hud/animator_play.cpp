/*
 * Sets the parameter once at start; an object without an Animator is skipped.
 */
#include "game/arena/hud/animator_play.h"

#include "platform/core/game_object.h"
#include "platform/scene/animator.h"

void AnimatorPlay::start() {
    if (auto* animator = gameObject().get<platform::Animator>())
        animator->setInteger("Move", kMoving);
}
