#pragma once
// Effects on a creature's model: growth at each level-up, the tail-drop effect and the hooks that
// skill effects call. It sits on the root of every creature model; its parent is the creature's
// model attachment point.

#include "platform/core/component.h"
#include "platform/core/world.h"

class OnModelEffect : public platform::Component {
  public:
    /// Effect shown where a tail drop saved the creature.
    platform::Template tailEffect;

    /// Grows the attachment point by one step on each axis; growth adds, it does not multiply.
    void DoBig();
    /// With `st` false (a tail drop has just saved the creature): the tail effect for 3 s.
    void effect_tailDrop(bool st);
    // Hooks of the skill effects and of hiding; the models show nothing for them.
    void effect_predator(bool st);
    void effect_longNeck();
    void effect_biggest();
    void effect_poison();
    void effect_jump();
    void effect_flight();
    void effect_hidden(bool st, bool pred);

    /// Growth of the attachment point per level-up, per axis.
    static constexpr float kGrowthStep = 0.15f;
    /// Lifetime of the tail effect copy, seconds.
    static constexpr float kTailEffectSeconds = 3.0f;
};
