// Hiding in grass: a creature with camouflage that stands in a grass volume is hidden from the
// bots' senses; its labels go, a bot's model is parked out of sight, the player's eye marker shows.
#include "game/arena/creatures/controll.h"
#include "game/arena/creatures/on_model_effect.h"
#include "game/arena/round/game_manager.h"
#include "platform/physics/collider.h"

using platform::GameObject;
using platform::Vec3;

namespace {

constexpr const char* kGrassTag = "Grass";
constexpr int kRustleEffect = 0;
// The rustle shows this far above the creature's root.
const Vec3 kRustleOffset{0.0f, 1.0f, 0.0f};
// Where a hidden bot's model waits, in its attachment point's space.
const Vec3 kParkedModel{0.0f, 999.0f, 0.0f};

}  // namespace

void Controll::onTriggerStay(platform::Collider& other) {
    // Checked on every tick inside, so camouflage taken while standing in grass hides at once.
    if (dead_ || other.gameObject().tag() != kGrassTag) return;
    if (camouflage && !hidden) GrassHide(true);
}

void Controll::onTriggerExit(platform::Collider& other) {
    // Leaving one of two overlapping patches shows the creature; the next tick inside the other
    // hides it again.
    if (dead_ || other.gameObject().tag() != kGrassTag) return;
    if (camouflage) GrassHide(false);
}

void Controll::GrassHide(bool hide) {
    if (GameManager* gm = GM.get())
        gm->DoEffect(transform().position() + kRustleOffset, kRustleEffect);
    if (!Bot) {
        if (GameObject* eye = eyeHidden.get()) eye->setActive(hide);
        if (GameObject* m = model.get())
            if (auto* effect = m->get<OnModelEffect>()) effect->effect_hidden(hide, predator);
        if (auto* bush = s_bush.get()) bush->play();
    }
    hidden = hide;
    if (Bot)
        if (GameObject* m = model.get())
            m->transform().setLocalPosition(hide ? kParkedModel : Vec3(0.0f));
}
