// Steering and speed of a creature: the turn and forward move shared by the player and the bots,
// the player's joystick, the decaying speed bursts, the jump lunge and the floating UI that
// follows the creature.
#include <algorithm>
#include <cmath>

#include "game/arena/creatures/controll.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"
#include "platform/core/portable_math.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/joystick.h"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kRadToDeg = 57.29578f;
// Share of the remaining turn taken per second; a tick of 0.1 s or more turns fully.
constexpr float kTurnRate = 10.0f;
// The joystick's direction is scaled up so that only its direction counts.
constexpr float kStickGain = 100.0f;
// Tail-drop burst: decay per second, and the speed below which the creature is mortal again.
constexpr float kTailDropDecay = 4.2f;
constexpr float kTailDropImmortalAbove = 7.0f;
// Jump burst: decay per second and the speed a lunge sets.
constexpr float kJumpDecay = 6.0f;
constexpr float kJumpBurst = 4.0f;
// Jump sensing: seconds between rays, where the ray starts ahead of the creature, its length.
constexpr float kJumpSensingPeriod = 0.35f;
constexpr float kJumpRayStart = 1.3f;
constexpr float kJumpRayLength = 6.5f;
// The ray runs at the height of the creatures' body spheres (centred this far above the root),
// so that it meets them instead of grazing their lowest point.
constexpr float kJumpRayHeight = 0.7f;
constexpr std::uint32_t kCreatureMask = 1u << 8;
const Vec3 kParked{0.0f, 999.0f, 0.0f};

void setMove(const platform::Ref<platform::Animator>& animator, int value) {
    if (auto* a = animator.get()) a->setInteger("Move", value);
}

}  // namespace

void Controll::MovePlayer(Vec2 move) {
    const float dt = world().deltaTime();
    const float heading = platform::portable::atan2(move.x, move.y) * kRadToDeg;
    const float yaw = platform::yawFromQuat(transform().rotation());
    const float newYaw = yaw + platform::deltaAngle(yaw, heading) * std::min(1.0f, kTurnRate * dt);
    transform().setEulerAngles(Vec3(0.0f, newYaw, 0.0f));
    transform().translate(transform().forward() * ((Speed + tailDropSpeed + jumpSpeed) * dt));
}

void Controll::speedBurstDecay() {
    const float dt = world().deltaTime();
    if (tailDropSpeed > 0.0f) {
        tailDropSpeed -= kTailDropDecay * dt;
        if (tailDropSpeed < kTailDropImmortalAbove) immortal = false;
    } else {
        tailDropSpeed = 0.0f;
    }
    if (jumpSpeed > 0.0f)
        jumpSpeed -= kJumpDecay * dt;
    else
        jumpSpeed = 0.0f;
}

void Controll::jumpSensing() {
    raycastTimer -= world().deltaTime();
    if (raycastTimer >= 0.0f) return;
    raycastTimer = kJumpSensingPeriod;
    auto* physics = world().service<platform::PhysicsWorld>();
    if (!physics) return;
    const Vec3 forward = transform().forward();
    const Vec3 origin =
        transform().position() + forward * kJumpRayStart + Vec3(0.0f, kJumpRayHeight, 0.0f);
    const auto hit = physics->raycast(origin, forward, kJumpRayLength, kCreatureMask, false);
    if (!hit || !hit->object) return;
    // Layer 8 holds creature bodies only; anything else there is not prey.
    if (!hit->object->get<Controll>()) return;
    if (CheckKill(*hit->object)) jumpSpeed = kJumpBurst;
}

void Controll::joystickSteering() {
    auto* stick = joystick_.get();
    if (!stick && !joystickLookedUp_) {
        // Looked up on the first steering tick rather than at start: the joystick belongs to the
        // screen UI, which may be built after the creatures.
        joystickLookedUp_ = true;
        joystick_ = game::requireRef<platform::Joystick>(*this, names::kJoystick);
        stick = joystick_.get();
    }
    // A finger on the screen, or a key deflecting the stick. The joystick's own `held()` is not
    // asked: it is refreshed in its frame tick, after this physics tick, so a lifted finger would
    // steer one frame longer.
    const auto* input = world().service<platform::Input>();
    const bool held = input && (input->pointerHeld() || input->keyAxes() != Vec2(0.0f));
    if (!held) {
        setMove(animator, 0);
        return;
    }
    if (!stick) return;
    const float h = stick->axis("Horizontal");
    const float v = stick->axis("Vertical");
    if (h == 0.0f && v == 0.0f) return;  // held with the stick centred: nothing changes
    setMove(animator, 2);
    MovePlayer(Vec2(h, v) * kStickGain);
}

void Controll::placeFloatingUi() {
    GameObject* ui = CharacterUI.get();
    if (!ui) return;
    const Vec3 here = transform().position();
    GameObject* eye = eyeHidden.get();
    ui->transform().setPosition(hidden ? kParked : here);
    if (eye) eye->transform().setPosition(hidden ? here : kParked);
}
