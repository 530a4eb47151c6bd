/*
 * A contact must pass the `eaten_` flag and the "Player" tag before DoEat pays the points, places
 * the effect and destroys the pickup.
 */
#include "game/arena/round/on_evo.h"

#include "game/arena/creatures/controll.h"
#include "platform/physics/collider.h"

namespace {

// The effect appears this far above the eater's root.
constexpr float kEffectHeight = 0.5f;

}  // namespace

void OnEvo::onTriggerEnter(platform::Collider& other) {
    if (eaten_) return;
    platform::GameObject& g = other.gameObject();
    if (g.tag() != "Player") return;
    DoEat(g);
}

void OnEvo::DoEat(platform::GameObject& trg) {
    eaten_ = true;
    // An eater without a Controll gets no points, yet still uses up the pickup.
    if (auto* c = trg.get<Controll>()) c->GetEvo(evoCount);
    if (effect) {
        platform::Transform& t = trg.transform();
        world().instantiate(effect, t.position() + platform::Vec3(0.0f, kEffectHeight, 0.0f),
                            t.rotation());
    }
    world().destroy(gameObject());
}
