#include "game/arena/creatures/autopilot.h"

#include <limits>
#include <vector>

#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/round/on_evo.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"
#include "platform/input/input.h"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

namespace {

Vec2 ground(const Vec3& v) {
    return Vec2(v.x, v.z);
}

Vec2 unit(Vec2 v) {
    const float len = glm::length(v);
    return len > 1e-4f ? v / len : Vec2(0.0f);
}

// Value of prey over a pickup: a kill is worth more evolution than any pickup.
constexpr float kPreyBonus = 6.0f;
// The countdown left when the pilot gives up a chase outside the zone, seconds.
constexpr float kZoneReturnAt = 5.0f;
// No goal chosen yet.
constexpr float kNone = std::numeric_limits<float>::max();

}  // namespace

void Autopilot::start() {
    gm_ = game::requireRef<GameManager>(*this, names::kGameManager);
    joystick_ = game::requireRef<platform::Joystick>(*this, names::kJoystick);
    if (!gm_ || !joystick_) game::refuseStart(*this);
}

Controll* Autopilot::hero() const {
    const GameManager* gm = gm_.get();
    if (!gm || gm->gameFinished) return nullptr;
    GameObject* p = gm->Player.get();
    Controll* c = p ? p->get<Controll>() : nullptr;
    return c && c->PlayerStarted ? c : nullptr;
}

void Autopilot::release() {
    if (!pressing_) return;
    if (auto* input = world().service<platform::Input>()) input->setPointer(false, finger_);
    pressing_ = false;
}

void Autopilot::update() {
    auto* input = world().service<platform::Input>();
    Controll* me = hero();
    // A frozen round (skill panel, pause) or an ended one belongs to the buttons, and so does the
    // screen while another pilot presses one: lift the finger once and leave the screen alone.
    if (!input || !me || handsOff || world().timeScale() == 0.0f) {
        release();
        return;
    }
    timer_ -= world().deltaTime();
    if (timer_ < 0.0f) {
        timer_ = decisionPeriod;
        direction_ = chooseDirection(*me);
    }
    const Vec2 baseScreen = input->canvasToScreen(base);
    if (!pressing_) {
        // The joystick settles its base where the finger goes down.
        finger_ = baseScreen;
        input->setPointer(true, finger_);
        pressing_ = true;
        return;
    }
    const auto* stick = joystick_.get();
    const float radius = stick ? stick->radius : platform::Joystick().radius;
    // Screen y grows downwards, world z ("Vertical") away from the camera.
    const Vec2 offset(direction_.x, -direction_.y);
    finger_ = baseScreen + offset * (radius * input->canvasScale());
    input->setPointer(true, finger_);
}

Vec2 Autopilot::chooseDirection(Controll& me) const {
    const GameManager& gm = *gm_.get();
    const Vec2 here = ground(me.transform().position());
    const float fromCentre = glm::length(here);
    const bool countdownLow = fromCentre > gm.gameZone && me.dztimer < kZoneReturnAt;
    // How far from the origin a goal may lie.
    const float reach = countdownLow ? gm.gameZone - zoneMargin : gm.gameZone + excursion;

    Vec2 flee(0.0f);
    Vec2 goal(0.0f);
    float best = kNone;
    // Whether a goal at `at` lies within reach and sight; then how good it is, lower is better.
    auto inSight = [&](Vec2 at, float sight) {
        return !(glm::length(at) > reach) && !(glm::length(at - here) > sight);
    };
    auto consider = [&](Vec2 at, float bonus, float sight) {
        if (!inSight(at, sight)) return;
        const float d = glm::length(at - here);
        if (d - bonus < best) {
            best = d - bonus;
            goal = at;
        }
    };

    platform::World& w = world();
    std::vector<Vec2> prey;
    for (GameObject* g : w.findAllWithTag("Player")) {
        if (g == &me.gameObject()) continue;
        Controll* other = g->get<Controll>();
        if (!other || !other->PlayerStarted) continue;
        const Vec2 at = ground(g->transform().position());
        const float d = glm::length(at - here);
        if (other->CheckKill(me.gameObject())) {
            if (d < dangerRadius) flee += unit(here - at) * (dangerRadius - d) / dangerRadius;
        } else if (me.CheckKill(*g) && !other->immortal) {
            prey.push_back(at);
        }
    }
    for (Vec2 at : prey)
        consider(at, kPreyBonus, sightRadius);
    for (const char* tag : {"Evo", "Food"})
        for (GameObject* g : w.findAllWithTag(tag)) {
            // Most pickups are out of sight: the component lookup waits for the distances.
            const Vec2 at = ground(g->transform().position());
            if (inSight(at, sightRadius) && g->get<OnEvo>()) consider(at, 0.0f, sightRadius);
        }
    // With nothing in sight, the nearest prey anywhere: the round ends only when it is eaten.
    if (best == kNone)
        for (Vec2 at : prey)
            consider(at, 0.0f, kNone);

    Vec2 steer = best < kNone ? unit(goal - here) : Vec2(0.0f);
    // Danger outweighs any goal.
    steer += flee * 3.0f;
    // Near or past the edge with nothing better to do, or with the countdown running low, go in.
    if ((fromCentre > gm.gameZone - zoneMargin && steer == Vec2(0.0f)) || countdownLow)
        steer += unit(-here) * 2.0f;
    // Nothing seen: drift towards the middle, where the zone will end.
    if (steer == Vec2(0.0f) && fromCentre > zoneMargin) steer = unit(-here);
    return unit(steer);
}
