// Pickups of the arena: plant food, meat, corpses and evolution orbs, with the sparkle they leave.
#include <cmath>

#include "game/arena/hud/destroy_sec.h"
#include "game/arena/hud/rotate.h"
#include "game/arena/hud/scale_zero_pos.h"
#include "game/arena/round/on_evo.h"
#include "game/arena/round/on_food.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "scenes/arena_templates.h"

namespace scenes {

using namespace platform;

namespace {

// Evolution points per pickup (start values).
constexpr int kOrbEvo = 20;
constexpr int kPlantEvo = 10;
constexpr int kMeatEvo = 15;
constexpr int kCorpseEvo = 15;
// Trigger volumes: centred at the height of the creatures' body spheres.
constexpr float kPickupHeight = 0.7f;
constexpr float kOrbRadius = 0.6f;
// The creatures' body spheres have radius 0.7 and the same centre height, so on flat ground the
// touch distance is the plain sum of the radii: an unscaled creature reaches food at 1.5 units and
// an orb at 1.3.
constexpr float kFoodRadius = 0.8f;
// The orb floats and spins about its vertical axis, degrees per second.
constexpr float kOrbSpin = 120.0f;
constexpr float kSparkleSeconds = 0.8f;

const Vec4 kLeaf{0.25f, 0.7f, 0.2f, 1.0f};
const Vec4 kLeafLight{0.5f, 0.85f, 0.3f, 1.0f};
const Vec4 kBerry{0.85f, 0.15f, 0.35f, 1.0f};
const Vec4 kStem{0.45f, 0.35f, 0.2f, 1.0f};
const Vec4 kMeat{0.8f, 0.25f, 0.22f, 1.0f};
const Vec4 kFat{0.97f, 0.85f, 0.8f, 1.0f};
const Vec4 kBone{0.95f, 0.92f, 0.85f, 1.0f};
const Vec4 kCarcass{0.5f, 0.38f, 0.32f, 1.0f};
const Vec4 kOrb{0.35f, 0.75f, 1.0f, 0.9f};
const Vec4 kOrbCore{0.9f, 0.97f, 1.0f, 1.0f};
const Vec4 kSparkle{1.0f, 0.95f, 0.55f, 1.0f};

// A look that pops in when its food appears.
GameObject& lookRoot(World& w, const char* name) {
    GameObject& root = w.create(name);
    root.add<ScaleZeroPos>();
    return root;
}

std::vector<Template> plantLooks() {
    Template bush = [](World& w) -> GameObject& {
        GameObject& root = lookRoot(w, "bush");
        meshPart(w, root, "leaves", Mesh::Sphere, kLeaf, Vec3(0.0f, 0.35f, 0.0f),
                 Vec3(0.9f, 0.6f, 0.9f));
        for (int i = 0; i < 3; ++i) {
            // 2.1 radians is about 120 degrees, so the three berries sit almost evenly round the
            // bush.
            const float a = 2.1f * static_cast<float>(i);
            meshPart(w, root, "berry", Mesh::Sphere, kBerry,
                     Vec3(0.35f * std::cos(a), 0.55f, 0.35f * std::sin(a)), Vec3(0.18f));
        }
        return root;
    };
    Template sprout = [](World& w) -> GameObject& {
        GameObject& root = lookRoot(w, "sprout");
        meshPart(w, root, "stem", Mesh::Cylinder, kStem, Vec3(0.0f, 0.25f, 0.0f),
                 Vec3(0.08f, 0.5f, 0.08f));
        // Each leaf is centred on the stem and sticks out on both sides, so turns of 0, 45, 90 and
        // 135 degrees are enough to go all the way round. The even leaves are the light ones.
        for (int i = 0; i < 4; ++i)
            meshPart(w, root, "leaf", Mesh::Sphere, i % 2 ? kLeaf : kLeafLight,
                     Vec3(0.0f, 0.45f, 0.0f), Vec3(0.7f, 0.08f, 0.25f),
                     Vec3(0.0f, 45.0f * static_cast<float>(i), 15.0f));
        return root;
    };
    return {bush, sprout};
}

std::vector<Template> meatLooks() {
    Template drumstick = [](World& w) -> GameObject& {
        GameObject& root = lookRoot(w, "drumstick");
        meshPart(w, root, "meat", Mesh::Sphere, kMeat, Vec3(0.0f, 0.3f, 0.15f),
                 Vec3(0.55f, 0.5f, 0.7f));
        // The capsule is long in y; the quarter turn about x lays it along z, so that it sticks
        // out of the back of the meat.
        meshPart(w, root, "bone", Mesh::Capsule, kBone, Vec3(0.0f, 0.3f, -0.35f),
                 Vec3(0.14f, 0.5f, 0.14f), Vec3(90.0f, 0.0f, 0.0f));
        return root;
    };
    Template steak = [](World& w) -> GameObject& {
        GameObject& root = lookRoot(w, "steak");
        meshPart(w, root, "meat", Mesh::Cylinder, kMeat, Vec3(0.0f, 0.12f, 0.0f),
                 Vec3(0.9f, 0.2f, 0.7f));
        // Slightly higher and thicker than the meat, so that their top faces do not share a plane
        // and flicker where they overlap.
        meshPart(w, root, "fat", Mesh::Cylinder, kFat, Vec3(0.3f, 0.13f, 0.0f),
                 Vec3(0.25f, 0.21f, 0.5f));
        return root;
    };
    return {drumstick, steak};
}

std::vector<Template> corpseLooks() {
    Template carcass = [](World& w) -> GameObject& {
        GameObject& root = lookRoot(w, "carcass");
        meshPart(w, root, "body", Mesh::Sphere, kCarcass, Vec3(0.0f, 0.2f, 0.0f),
                 Vec3(1.0f, 0.35f, 1.3f));
        for (int i = 0; i < 3; ++i)
            meshPart(w, root, "rib", Mesh::Capsule, kBone,
                     Vec3(0.0f, 0.38f, -0.35f + 0.35f * static_cast<float>(i)),
                     Vec3(0.95f, 0.08f, 0.08f), Vec3(0.0f, 0.0f, 90.0f));
        meshPart(w, root, "skull", Mesh::Sphere, kBone, Vec3(0.0f, 0.25f, 0.8f), Vec3(0.4f));
        return root;
    };
    return {carcass};
}

// A pickup root: tag, trigger volume and the evolution it gives.
GameObject& pickupRoot(World& w, const char* name, const char* tag, float radius, int evo) {
    GameObject& root = w.create(name);
    root.setTag(tag);
    // The bots' sensing spheres are set to meet the creature and pickup layers alone, so they
    // would miss a pickup on another layer.
    root.setLayer(kPickupLayer);
    auto& trigger = root.add<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = radius;
    trigger.center = Vec3(0.0f, kPickupHeight, 0.0f);
    auto& eat = root.add<OnEvo>();
    eat.evoCount = evo;
    // This stores the recipe, not a sparkle: no object is created until the template is called.
    eat.effect = sparkleTemplate();
    return root;
}

// Shared recipe of the three foods, which differ in points, flags and looks. The looks function is
// called on every build, so each food object gets a list of its own. The name is kept as a bare
// pointer and must outlive the template; the callers pass literals.
Template food(const char* name, int evo, bool predator, bool scavenger,
              std::vector<Template> (*looks)()) {
    return [=](World& w) -> GameObject& {
        GameObject& root = pickupRoot(w, name, "Food", kFoodRadius, evo);
        auto& f = root.add<OnFood>();
        f.predator = predator;
        f.scavenger = scavenger;
        f.foods = looks();
        return root;
    };
}

}  // namespace

// Six sparks a sixth of a turn apart, at heights 0.3, 0.4 and 0.5, twice over. They are children
// of the root that carries DestroySec, so they go with it.
Template sparkleTemplate() {
    return [](World& w) -> GameObject& {
        GameObject& root = w.create("Sparkle");
        root.add<DestroySec>(kSparkleSeconds);
        for (int i = 0; i < 6; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
            meshPart(w, root, "spark", Mesh::Sphere, kSparkle,
                     Vec3(0.5f * std::cos(a), 0.3f + 0.1f * static_cast<float>(i % 3),
                          0.5f * std::sin(a)),
                     Vec3(0.12f))
                .get<MeshRenderer>()
                ->lit = false;
        }
        return root;
    };
}

// Plants set neither flag, meat sets predator and corpses set scavenger; no food here sets both.
Template plantFoodTemplate() {
    return food("PlantFood", kPlantEvo, false, false, plantLooks);
}

Template meatFoodTemplate() {
    return food("MeatFood", kMeatEvo, true, false, meatLooks);
}

Template corpseFoodTemplate() {
    return food("CorpseFood", kCorpseEvo, false, true, corpseLooks);
}

Template orbTemplate() {
    return [](World& w) -> GameObject& {
        GameObject& root = pickupRoot(w, "EvoOrb", "Evo", kOrbRadius, kOrbEvo);
        GameObject& look = lookRoot(w, "orb");
        // lookRoot() creates its object without a parent, so it has to be attached here, and its
        // position is set afterwards because it is relative to the pickup. The height equals that
        // of the trigger's centre, which puts the visible orb in the middle of its volume.
        look.transform().setParent(&root.transform(), false);
        look.transform().setLocalPosition(Vec3(0.0f, kPickupHeight, 0.0f));
        look.add<Rotate>().RotVector3 = Vec3(0.0f, kOrbSpin, 0.0f);
        // The tilt is on the box and the spin on its parent, so the box turns about the vertical
        // and keeps standing at the same slant.
        meshPart(w, look, "shell", Mesh::Box, kOrb, Vec3(0.0f), Vec3(0.55f),
                 Vec3(45.0f, 0.0f, 45.0f))
            .get<MeshRenderer>()
            ->lit = false;
        meshPart(w, look, "core", Mesh::Sphere, kOrbCore, Vec3(0.0f), Vec3(0.3f))
            .get<MeshRenderer>()
            ->lit = false;
        return root;
    };
}

}  // namespace scenes
