#include "game/arena/creatures/creature_animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

using platform::GameObject;
using platform::Vec3;

namespace {
constexpr float kTau = 6.2831853f;
constexpr int kLegs = 4;
}  // namespace

void CreatureAnimation::start() {
    GameObject& root = gameObject();
    if (auto* a = root.get<platform::Animator>()) animator_ = a->ref<platform::Animator>();
    restRotation_ = transform().localRotation();
    for (int i = 0; i < kLegs; ++i) {
        GameObject* leg = root.findChild("leg" + std::to_string(i));
        if (!leg) continue;
        const platform::Transform& t = leg->transform();
        // A leg part is a cylinder standing on its centre: its hip is half its height above.
        const float half = t.localScale().y;
        // Front left with back right, front right with back left.
        const bool diagonal = (i == 0 || i == 3);
        legs_.push_back({leg->ref(), t.localPosition() + Vec3(0.0f, half, 0.0f), half,
                         diagonal ? 0.0f : kTau * 0.5f});
    }
    if (GameObject* body = root.findChild("body")) {
        body_ = body->ref();
        bodyScale_ = body->transform().localScale();
    }
}

int CreatureAnimation::parameter(const platform::Animator& a, Slot& slot, std::string_view name) {
    // Parameters are only ever added: one missing stays missing until the count grows.
    if (slot.at < 0 && slot.lookedAmong != a.parameterCount()) {
        slot.lookedAmong = a.parameterCount();
        slot.at = a.integerSlot(name);
    }
    return slot.at < 0 ? 0 : a.integerAt(slot.at);
}

void CreatureAnimation::update() {
    const platform::Animator* a = animator_.get();
    if (!a) return;
    const float dt = world().deltaTime();
    if (parameter(*a, idleSlot_, "Idle") == -1) {
        fallen_ = std::min(fallen_ + dt, fallSeconds);
        const float t = fallSeconds > 0.0f ? fallen_ / fallSeconds : 1.0f;
        transform().setLocalRotation(restRotation_ *
                                     platform::quatFromEuler(Vec3(0.0f, 0.0f, fallDegrees * t)));
        return;
    }
    cycle_ += dt;
    const bool walking = parameter(*a, moveSlot_, "Move") == 2;
    // Diagonal legs share a phase (and legs mostly a length), so a pose is worked out once for
    // each pair.
    struct Pose {
        float phase;
        float halfLength;
        Vec3 toCentre;
        platform::Quat turn;
    };
    Pose poses[kLegs];
    int known = 0;
    for (Leg& leg : legs_) {
        GameObject* part = leg.part.get();
        if (!part) continue;
        const Pose* pose = nullptr;
        for (int i = 0; i < known && !pose; ++i)
            if (poses[i].phase == leg.phase && poses[i].halfLength == leg.halfLength)
                pose = &poses[i];
        if (!pose) {
            const float swing = walking ? glm::radians(strideDegrees) *
                                              std::sin(kTau * stepsPerSecond * cycle_ + leg.phase)
                                        : 0.0f;
            // Turning about the hip, so the foot swings and the hip stays put.
            const Vec3 toCentre(0.0f, -leg.halfLength * std::cos(swing),
                                -leg.halfLength * std::sin(swing));
            Pose& made = poses[std::min(known++, kLegs - 1)];
            made = {leg.phase, leg.halfLength, toCentre, glm::angleAxis(swing, platform::kRight)};
            pose = &made;
        }
        part->transform().setLocalPosition(leg.hip + pose->toCentre);
        part->transform().setLocalRotation(pose->turn);
    }
    if (GameObject* body = body_.get()) {
        const float swell = walking ? 0.0f : breath * std::sin(kTau * breathsPerSecond * cycle_);
        const Vec3 scale = bodyScale_ * Vec3(1.0f + swell * 0.5f, 1.0f + swell, 1.0f);
        // A walking body keeps its scale: written again, it would be reported as moved.
        platform::Transform& t = body->transform();
        if (std::memcmp(&scale, &t.localScale(), sizeof scale) != 0) t.setLocalScale(scale);
    }
}
