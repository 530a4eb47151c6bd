#include "game/arena/hud/on_arrow.h"

#include <glm/geometric.hpp>

#include "platform/core/transform.h"
#include "platform/core/world.h"

using platform::GameObject;
using platform::Vec3;

namespace {
// Where hidden markers wait: far above the arena, out of every camera's view.
const Vec3 kParked{0.0f, 999.0f, 0.0f};
}  // namespace

void OnArrow::StartIt(GameObject& pr, GameObject& pl) {
    prnt = pr.ref();
    Player = pl.ref();
    doit = true;
}

void OnArrow::start() {
    transform().setPosition(kParked);
}

void OnArrow::update() {
    if (!doit) return;
    GameObject* target = Player.get();
    GameObject* stand = prnt.get();
    if (!target || !stand) {
        // One of the two creatures died: the arrow has nothing left to show.
        world().destroy(gameObject());
        return;
    }
    const Vec3 from = stand->transform().position();
    const Vec3 to = target->transform().position();
    if (glm::distance(from, to) < kShowDistance) {
        transform().setPosition(from);
        transform().setRotation(platform::lookRotation(to - from));
    } else {
        transform().setPosition(kParked);
    }
}
