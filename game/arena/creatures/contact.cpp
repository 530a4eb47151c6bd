// Contact between creatures: the kill rule and what a bite does to the eater and the victim.
#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/common/round_journal.h"
#include "platform/physics/collider.h"

using platform::GameObject;
using platform::Vec3;

namespace {

// Food rate lost by eating a poisonous creature.
constexpr int kPoisonFoodRate = 4;
// Evolution points the player gains per kill (before its multiplier).
constexpr int kKillEvo = 25;
constexpr int kKillEffectSlot = 2;
const Vec3 kKillEffectOffset{0.0f, 2.0f, 0.0f};
constexpr int kColourPoisoned = 2;
constexpr int kColourTailDropped = 3;

void play(const platform::Ref<platform::AudioSource>& s) {
    if (auto* src = s.get()) src->play();
}

}  // namespace

bool Controll::CheckKill(GameObject& trg) {
    if (!predator) return false;
    const Controll* c = trg.get<Controll>();
    if (!c) return false;
    bool allowed = true;
    if (c->biggest && !biggest) allowed = false;
    if (c->flight && !flight) allowed = false;
    if (allowed && c->predator && c->level >= level) allowed = false;
    if (!c->biggest && biggest) allowed = true;
    return allowed;
}

void Controll::onCollisionEnter(platform::Collider& other) {
    // A creature that died earlier in this step is still in the world until the frame ends: it
    // neither bites nor dies a second time.
    if (dead_) return;
    GameObject& trg = other.gameObject();
    if (trg.tag() != "Player") return;
    Controll* target = trg.get<Controll>();
    if (!target || target->dead_ || !CheckKill(trg)) return;
    if (target->immortal) return;

    GameManager* gm = GM.get();
    if (target->tailDropping && !Bot && gm) gm->ShowText("ENEMY DROPPED TAIL", kColourTailDropped);
    if (target->poison) {
        foodRate -= kPoisonFoodRate;
        if (!Bot) {
            play(s_kill);
            if (auto* s = shkala.get()) s->ChangeFoodRate(foodRate);
            if (gm) gm->ShowText("YOU ARE POISONED", kColourPoisoned);
        }
    }
    const Vec3 where = trg.transform().position();
    target->Death(0);
    if (target->dead_) {
        ++kills;
        if (auto* journal = world().service<RoundJournal>())
            journal->kill(world().time().time, !Bot);
    }
    if (!Bot) {
        play(s_kill);
        GetEvo(kKillEvo);
    }
    if (gm) gm->DoEffect(where + kKillEffectOffset, kKillEffectSlot);
}
