#pragma once
// Shared pieces of the skill tests: what each skill id runs, and a creature's skill state.

#include <array>
#include <string>

#include "game/arena/creatures/controll.h"
#include "game/arena/skills/skill_manager.h"

namespace skill_tests {

/// The effect that applying each id runs.
enum class Effect { Evolution, Swift, LongNeck, DropTail, Tracking, Camouflage, Jump };
inline constexpr std::array<Effect, SkillManager::kCatalogueSize> kEffectOf{
    Effect::Evolution, Effect::Evolution, Effect::Swift,      Effect::Evolution, Effect::Swift,
    Effect::Evolution, Effect::LongNeck,  Effect::Swift,      Effect::DropTail,  Effect::Tracking,
    Effect::Swift,     Effect::Evolution, Effect::Camouflage, Effect::Jump};

/// What the skill effects may change on a creature.
struct SkillState {
    float speed;
    float evoCoef;
    bool predator, scavenger, longNeck, biggest, tailDropping, tracking, poison, flight, camouflage,
        jump;
    int foodRate;
    bool operator==(const SkillState&) const = default;
};

inline SkillState stateOf(const Controll& c) {
    return {c.Speed,    c.evoCoef, c.predator, c.scavenger,  c.longNeck, c.biggest, c.tailDropping,
            c.tracking, c.poison,  c.flight,   c.camouflage, c.jump,     c.foodRate};
}

/// The state after applying `id` to a creature in `s`, far from the caps.
inline SkillState afterSkill(SkillState s, int id) {
    switch (kEffectOf[static_cast<std::size_t>(id)]) {
        case Effect::Evolution:
            s.evoCoef += 0.05f;
            break;
        case Effect::Swift:
            s.speed += 1.0f;
            break;
        case Effect::LongNeck:
            s.longNeck = true;
            break;
        case Effect::DropTail:
            s.tailDropping = true;
            break;
        case Effect::Tracking:
            s.tracking = true;
            break;
        case Effect::Camouflage:
            s.camouflage = true;
            break;
        case Effect::Jump:
            s.jump = true;
            break;
    }
    return s;
}

}  // namespace skill_tests
