// The player's creature, the bot template and the corpse they leave.
#include "game/arena/creatures/controll.h"
#include "game/arena/creatures/on_bot_trigger.h"
#include "game/arena/hud/on_arrow.h"
#include "game/arena/hud/on_character_ui.h"
#include "platform/core/game_object.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/world_label.h"
#include "scenes/arena_templates.h"

namespace scenes {

using namespace platform;

namespace {

// Creature values (both stages).
constexpr float kSpeed = 4.0f;  // the player's; the bots' comes from the difficulty table
constexpr int kStartLevel = 1;
constexpr int kFoodRate = 0;
constexpr float kPlayerEvo = 0.0f;
constexpr bool kPredator = true;  // every creature may eat any creature of a lower level
// The solid body: a sphere resting on the ground.
constexpr float kBodyRadius = 0.7f;

// Labels and markers over the creature, world units above its root. The default camera looks
// down at about 55 degrees, which shortens heights on screen to 0.57 of their length, while
// labels face the camera at full size: the level (a line of 1 unit, about 26 pixels tall at
// 1280 × 720 from the default camera) sits clear above the nickname, and the markers clear above
// the level, so that they never cover it.
constexpr float kNicknameHeight = 2.4f;
constexpr float kLevelHeight = 4.0f;
constexpr float kLevelSize = 1.0f;
constexpr float kMarkerHeight = 6.0f;
// The eye marker of a hidden player: it is placed at the creature's root, the eye above it.
constexpr float kEyeHeight = 3.2f;
const Vec4 kNicknameColor{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kShadowColor{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 kLevelColor{1.0f, 0.9f, 0.35f, 1.0f};
const Vec4 kIndicatorColor{1.0f, 1.0f, 1.0f, 0.55f};
const Vec4 kAttentionColor{1.0f, 0.15f, 0.1f, 1.0f};
const Vec4 kEatTargetColor{0.2f, 0.95f, 0.3f, 1.0f};
const Vec4 kArrowColor{1.0f, 0.85f, 0.2f, 0.8f};
const Vec4 kDropTailColor{0.95f, 0.6f, 0.2f, 1.0f};
const Vec4 kPoisonColor{0.6f, 0.2f, 0.9f, 1.0f};
const Vec4 kEyeColor{0.95f, 0.97f, 1.0f, 1.0f};
const Vec4 kEyeIris{0.2f, 0.55f, 0.3f, 1.0f};
const Vec4 kEyePupil{0.05f, 0.05f, 0.08f, 1.0f};
const Vec4 kCorpseColor{0.55f, 0.42f, 0.36f, 1.0f};
const Vec4 kBoneColor{0.93f, 0.9f, 0.82f, 1.0f};

WorldLabel& label(World& w, GameObject& parent, const std::string& name, Vec3 pos, Vec4 color,
                  float size, int order) {
    GameObject& g = w.create(name, &parent.transform());
    g.transform().setLocalPosition(pos);
    auto& l = g.add<WorldLabel>();
    l.color = color;
    l.size = size;
    l.sortingOrder = order;
    return l;
}

GameObject& hiddenMarker(GameObject& g) {
    g.get<MeshRenderer>()->lit = false;
    g.setActive(false);
    return g;
}

// The eye marker: a holder that rides at the creature's root (the controller places it there
// while the player hides), the eye itself above the body: a white almond with a dark pupil,
// turned to face the default camera.
GameObject& eyeMarker(World& w, GameObject& root) {
    GameObject& holder = w.create("eyeHidden", &root.transform());
    GameObject& eye = w.create("eye", &holder.transform());
    eye.transform().setLocalPosition(Vec3(0.0f, kEyeHeight, 0.0f));
    eye.transform().setLocalEulerAngles(Vec3(-35.0f, 0.0f, 0.0f));
    meshPart(w, eye, "white", Mesh::Sphere, kEyeColor, Vec3(0.0f), Vec3(1.3f, 0.7f, 0.2f))
        .get<MeshRenderer>()
        ->lit = false;
    meshPart(w, eye, "iris", Mesh::Sphere, kEyeIris, Vec3(0.0f, 0.0f, -0.08f),
             Vec3(0.55f, 0.55f, 0.12f))
        .get<MeshRenderer>()
        ->lit = false;
    meshPart(w, eye, "pupil", Mesh::Sphere, kEyePupil, Vec3(0.0f, 0.0f, -0.14f),
             Vec3(0.25f, 0.25f, 0.06f))
        .get<MeshRenderer>()
        ->lit = false;
    holder.setActive(false);
    return holder;
}

// A flat arrow on the ground, its head ahead of the object's forward axis. A bot's arrow carries
// the pointer behaviour, which parks it until the player's creature has tracking; the player's
// own arrow is never used and stays off.
GameObject& trackingArrow(World& w, GameObject& root, bool bot) {
    GameObject& arrow = w.create("arrow", &root.transform());
    GameObject& head =
        meshPart(w, arrow, "arrowHead", Mesh::Cone, kArrowColor, Vec3(0.0f, 0.05f, 1.6f),
                 Vec3(0.5f, 0.9f, 0.1f), Vec3(90.0f, 0.0f, 0.0f));
    head.get<MeshRenderer>()->lit = false;
    if (bot)
        arrow.add<OnArrow>();
    else
        arrow.setActive(false);
    return arrow;
}

// A bot when `difficulty` is given, else the player's creature.
GameObject& buildCreature(World& w, const std::string& name, const ArenaDifficulty* difficulty) {
    const bool bot = difficulty != nullptr;
    GameObject& root = w.create(name);
    root.setTag("Player");
    root.setLayer(kCreatureLayer);
    auto& c = root.add<Controll>();
    c.Speed = bot ? difficulty->botSpeed : kSpeed;
    c.level = kStartLevel;
    c.foodRate = kFoodRate;
    c.evoCur = bot ? difficulty->botStartEvo : kPlayerEvo;
    if (bot) c.botGrowth = difficulty->botGrowth;
    c.predator = kPredator;
    c.corpse = corpseTemplate();

    GameObject& place = w.create("modelPlace", &root.transform());
    c.modelPlace = place.ref();

    // Labels and markers that ride over the creature without turning or growing with it.
    GameObject& ui = w.create("CharacterUI", &root.transform());
    ui.add<OnCharacterUI>();

    c.t_nicknameSdw = label(w, ui, "t_nicknameSdw", Vec3(0.04f, kNicknameHeight - 0.04f, 0.0f),
                            kShadowColor, 0.6f, 0)
                          .ref<WorldLabel>();
    c.t_nickname =
        label(w, ui, "t_nickname", Vec3(0.0f, kNicknameHeight, 0.0f), kNicknameColor, 0.6f, 1)
            .ref<WorldLabel>();
    WorldLabel& lvl =
        label(w, ui, "t_level", Vec3(0.0f, kLevelHeight, 0.0f), kLevelColor, kLevelSize, 1);
    lvl.text = std::to_string(kStartLevel);
    c.t_level = lvl.ref<WorldLabel>();

    GameObject& ring = meshPart(w, root, "indicator", Mesh::Ring, kIndicatorColor,
                                Vec3(0.0f, 0.03f, 0.0f), Vec3(1.1f, 0.05f, 1.1f));
    ring.get<MeshRenderer>()->lit = false;
    c.s_indicate = ring.get<MeshRenderer>()->ref<MeshRenderer>();

    GameObject& attention = w.create("attention", &ui.transform());
    attention.transform().setLocalPosition(Vec3(0.0f, kMarkerHeight, 0.0f));
    WorldLabel& bang = attention.add<WorldLabel>();
    bang.text = "!";
    bang.color = kAttentionColor;
    bang.size = 1.0f;
    bang.sortingOrder = 2;
    attention.setActive(false);
    c.attention = attention.ref();

    c.eatTarget = hiddenMarker(meshPart(w, ui, "eatTarget", Mesh::Cone, kEatTargetColor,
                                        Vec3(0.0f, kMarkerHeight, 0.0f), Vec3(0.35f, 0.5f, 0.35f),
                                        Vec3(180.0f, 0.0f, 0.0f)))
                      .ref();
    c.arrow = trackingArrow(w, root, bot).ref();
    c.i_droptail = hiddenMarker(meshPart(w, ui, "i_droptail", Mesh::Sphere, kDropTailColor,
                                         Vec3(-1.2f, kNicknameHeight, 0.0f), Vec3(0.3f)))
                       .ref();
    c.i_poison = hiddenMarker(meshPart(w, ui, "i_poison", Mesh::Sphere, kPoisonColor,
                                       Vec3(1.2f, kNicknameHeight, 0.0f), Vec3(0.3f)))
                     .ref();
    c.eyeHidden = eyeMarker(w, root).ref();

    GameObject* sensing = nullptr;
    if (bot) {
        sensing = &w.create("Sensing", &root.transform());
        sensing->add<OnBotTrigger>();
    }
    addCreatureBody(root, sensing, bot ? difficulty->botSensing : kSensingReach);
    return root;
}

}  // namespace

void addCreatureBody(GameObject& root, GameObject* sensing, float sensingReach) {
    root.setLayer(kCreatureLayer);
    root.add<Body>();
    auto& solid = root.add<SphereCollider>();
    solid.radius = kBodyRadius;
    solid.center = Vec3(0.0f, kBodyRadius, 0.0f);
    if (!sensing) return;
    // The sensing child has its own layer and no tag: the jump lunge's ray must meet creature
    // bodies only, and contact looks for the "Player" tag.
    sensing->setLayer(kSensingLayer);
    if (auto* physics = root.world().service<PhysicsWorld>())
        for (int layer = 0; layer < 32; ++layer)
            physics->setLayersMeet(kSensingLayer, layer,
                                   layer == kCreatureLayer || layer == kPickupLayer);
    auto& sense = sensing->add<SphereCollider>();
    sense.radius = sensingReach;
    sense.isTrigger = true;
}

GameObject& buildPlayerCreature(World& w) {
    return buildCreature(w, "Player", nullptr);
}

Template botTemplate(const ArenaDifficulty& difficulty) {
    return [difficulty](World& w) -> GameObject& { return buildCreature(w, "Bot", &difficulty); };
}

Template corpseTemplate() {
    return [](World& w) -> GameObject& {
        GameObject& root = w.create("Corpse");
        meshPart(w, root, "body", Mesh::Sphere, kCorpseColor, Vec3(0.0f, 0.2f, 0.0f),
                 Vec3(0.9f, 0.35f, 1.2f));
        for (int i = 0; i < 3; ++i)
            meshPart(w, root, "rib" + std::to_string(i), Mesh::Capsule, kBoneColor,
                     Vec3(0.0f, 0.35f, -0.3f + 0.3f * i), Vec3(0.9f, 0.08f, 0.08f),
                     Vec3(0.0f, 0.0f, 90.0f));
        return root;
    };
}

}  // namespace scenes
