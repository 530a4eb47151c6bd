// Effects of the skills on the creature: flags and values, the player's HUD icons and camera,
// and the hooks on the model. Steps for the player's creature only are skipped for bots.
#include <algorithm>
#include <cstdint>

#include "game/arena/creatures/controll.h"
#include "game/arena/creatures/on_model_effect.h"
#include "platform/scene/camera.h"

using platform::GameObject;
using platform::Vec4;

namespace {

constexpr float kSpeedCap = 6.7f;  // units per second
constexpr float kSwiftStep = 1.0f;
constexpr float kEvoCoefCap = 3.0f;
constexpr float kEvolutionStep = 0.05f;
constexpr float kLongNeckWidening = 5.0f;  // degrees
constexpr float kBiggestWidening = 3.0f;   // degrees
// The fat skill lifts a food rate towards -1 and never past it.
constexpr int kFatCeiling = -1;
// Layer 9 holds what only a herbivore's eyes pick out, layer 10 what only a predator's do: each
// diet's camera leaves out the other's layer.
constexpr int kHerbivoreOnlyLayer = 9;
constexpr int kPredatorOnlyLayer = 10;
constexpr std::uint32_t kPredatorView = ~(1u << kHerbivoreOnlyLayer);  // -513
constexpr std::uint32_t kHerbivoreView = ~(1u << kPredatorOnlyLayer);  // -1025
const Vec4 kPredatorNickname{1.0f, 0.2f, 0.2f, 1.0f};
const Vec4 kHerbivoreNickname{0.65f, 1.0f, 0.6f, 1.0f};
// Steps such as 0.05 do not add up exactly in floats: 40 of them from 1 end a hair below 3.
// A raise that lands within this of its cap reaches the cap.
constexpr float kCapTolerance = 1e-4f;

float raiseCapped(float value, float step, float cap) {
    const float raised = value + step;
    return raised >= cap - kCapTolerance ? cap : raised;
}

void show(const platform::Ref<GameObject>& g) {
    if (GameObject* o = g.get()) o->setActive(true);
}

OnModelEffect* modelEffect(const platform::Ref<GameObject>& model) {
    GameObject* m = model.get();
    return m ? m->get<OnModelEffect>() : nullptr;
}

void setCullingMask(platform::World& w, std::uint32_t mask) {
    if (platform::Camera* cam = platform::Camera::main(w)) cam->cullingMask = mask;
}

void setNicknameColour(const platform::Ref<platform::WorldLabel>& label, Vec4 colour) {
    if (auto* l = label.get()) l->color = colour;
}

}  // namespace

void Controll::s_predator() {
    predator = true;
    SetHungry(foodRate);
    if (!Bot) {
        if (auto* s = shkala.get()) s->ChangeFoodIcons(predator, scavenger);
        setCullingMask(world(), kPredatorView);
    }
    setNicknameColour(t_nickname, kPredatorNickname);
    if (auto* e = modelEffect(model)) e->effect_predator(true);
}

void Controll::s_scavenger() {
    scavenger = true;
    if (!Bot)
        if (auto* s = shkala.get()) s->ChangeFoodIcons(predator, true);
}

void Controll::s_herbivore() {
    predator = false;
    if (!Bot) {
        if (auto* s = shkala.get()) s->ChangeFoodIcons(false, scavenger);
        setCullingMask(world(), kHerbivoreView);
    }
    setNicknameColour(t_nickname, kHerbivoreNickname);
    if (auto* e = modelEffect(model)) e->effect_predator(false);
}

void Controll::s_fat() {
    foodRate = std::min(foodRate + 1, kFatCeiling);
}

void Controll::s_swift() {
    Speed = raiseCapped(Speed, kSwiftStep, kSpeedCap);
}

void Controll::s_evolution() {
    evoCoef = raiseCapped(evoCoef, kEvolutionStep, kEvoCoefCap);
}

void Controll::s_longNeck() {
    longNeck = true;
    if (!Bot) widenCamera(kLongNeckWidening);
    if (auto* e = modelEffect(model)) e->effect_longNeck();
}

void Controll::s_biggest() {
    biggest = true;
    if (!Bot) {
        show(ii_biggest);
        widenCamera(kBiggestWidening);
    }
    if (auto* e = modelEffect(model)) e->effect_biggest();
}

void Controll::s_droptail() {
    tailDropping = true;
    show(i_droptail);
    if (auto* e = modelEffect(model)) e->effect_tailDrop(true);
}

void Controll::s_tracking() {
    tracking = true;
    if (!Bot) show(ii_tracker);
}

void Controll::s_poison() {
    poison = true;
    show(i_poison);
    if (auto* e = modelEffect(model)) e->effect_poison();
}

void Controll::s_flight() {
    flight = true;
    if (auto* e = modelEffect(model)) e->effect_flight();
}

void Controll::s_camouflage() {
    camouflage = true;
    if (!Bot) show(ii_camouflage);
}

void Controll::s_jump() {
    jump = true;
    if (auto* e = modelEffect(model)) e->effect_jump();
    if (!Bot) show(ii_jump);
}
