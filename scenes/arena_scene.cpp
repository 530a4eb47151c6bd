// The arena scenes: "Game0" (grass), "Game1" (sand) and "Game" (the same as "Game0").
#include <cmath>
#include <limits>
#include <string>

#include "game/arena/creatures/bot_pivots_move.h"
#include "game/arena/round/camera_movement.h"
#include "game/arena/round/food_respawn.h"
#include "game/arena/round/game_manager.h"
#include "game/common/settings_keys.h"
#include "game/services/language/translate_object.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/portable_math.h"
#include "platform/physics/collider.h"
#include "platform/scene/camera.h"
#include "platform/storage/settings_store.h"
#include "scenes/arena_templates.h"

namespace scenes {

using namespace platform;

namespace {

// How hard the bots are, by round: the first rounds are for learning the game (bots start below
// the player, slower and shorter-sighted); later ones start every bot at the player's level with
// at most about half a level banked, and grow the bots faster through the round.
// Rows by their first round, in order; the last row holds for every later round.
constexpr ArenaDifficulty kDifficulty[] = {
    // from round, bots' starting meter, speed, sensing reach, growth
    {1, 0.0f, 3.7f, 5.0f, 1.0f},      // a level below the player, slow, short-sighted
    {4, 60.0f, 3.85f, 7.0f, 1.0f},    // some bots start at the player's level
    {11, 70.0f, 4.0f, 8.0f, 1.45f},   // all at the player's level, growing faster than it
    {21, 70.0f, 4.0f, 9.0f, 1.65f},   // growing faster still, farther-sighted
    {41, 70.0f, 4.1f, 10.0f, 1.82f},  // faster growth, a little faster, farther-sighted
};

// Layout (world units, both stages). Meshes are scaled to these sizes as drawn: a disc of unit
// diameter by twice its radius, the zone's ring of unit radius by its radius.
constexpr float kGroundRadius = 90.0f;
constexpr float kStartZone = 60.0f;  // about 71 s to shrink to the floor of 14
constexpr float kZoneWallHeight = 2.0f;
constexpr int kSpawnPoints = 20;
constexpr float kSpawnRadius = 45.0f;
constexpr int kWanderPoints = 30;
// Wander points keep to the middle of the arena, so that bots meet and the last ones are found
// once the zone has closed in; food lies farther out.
constexpr float kWanderRadius = 40.0f;
// Grass patches: trigger volumes tagged "Grass" where camouflaged creatures hide.
const Vec3 kGrassVolume{6.0f, 2.0f, 6.0f};
constexpr float kGrassRadius = 58.0f;
constexpr float kGrassTurn = 1.3f;  // radians, so that patches do not sit on the wander points
constexpr int kGrassBladesPerSide = 4;
constexpr int kDecorations = 70;
constexpr float kDecorationRadius = 85.0f;
constexpr bool kShowLevelSkills = true;
// Follow camera.
const Vec3 kCameraOffset{0.0f, 55.0f, -38.0f};
constexpr float kCameraView = 16.0f;
constexpr float kCameraSpeed = 4.0f;
// Upright, the view narrows sideways until it reaches about as far to the sides as a 16:9 window
// reaches towards its bottom edge (its shortest reach, the camera being tilted), and reaches
// further ahead and behind: the player sees a bot coming from any side as early as on a landscape
// window, without the whole arena at once.
constexpr float kCameraUprightWidth = 1.1f;
// Strong enough to read as the zone's edge, not as a path, from the near top-down camera.
const Vec4 kZoneColor{1.0f, 0.2f, 0.15f, 0.6f};
constexpr float kGoldenAngle = 2.39996323f;
// Food spawners spread over this radius; the exponent below 1/2 crowds them towards the centre,
// so that the last creatures inside the smallest zone still find pickups.
constexpr float kFoodRadius = 65.0f;
constexpr float kFoodCrowding = 0.75f;

struct Stage {
    const char* name;
    Vec4 ground;
    Vec4 sky;
    Vec4 decorA;  // trees or cacti
    Vec4 decorB;  // rocks or bones
    int grassPatches;
    Vec4 grass;  // tall grass blades
    // Food spawners of each kind (start values).
    int plants;
    int meats;
    int corpses;
    int orbs;
};

const Stage kGrass{"Game0",
                   {0.42f, 0.68f, 0.3f, 1.0f},
                   {0.55f, 0.78f, 0.95f, 1.0f},
                   {0.2f, 0.5f, 0.22f, 1.0f},
                   {0.55f, 0.55f, 0.52f, 1.0f},
                   14,
                   {0.22f, 0.55f, 0.16f, 1.0f},
                   60,
                   20,
                   10,
                   50};
const Stage kSand{"Game1",
                  {0.88f, 0.78f, 0.52f, 1.0f},
                  {0.75f, 0.85f, 0.95f, 1.0f},
                  {0.35f, 0.6f, 0.3f, 1.0f},
                  {0.94f, 0.92f, 0.85f, 1.0f},
                  6,
                  {0.62f, 0.6f, 0.25f, 1.0f},
                  30,
                  30,
                  20,
                  50};

// Points spread evenly over a disc (a sunflower pattern), the same on every build.
Vec3 spread(int i, int count, float radius) {
    const float r = radius * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
    const float a = kGoldenAngle * static_cast<float>(i);
    return Vec3(r * portable::cos(a), 0.0f, r * portable::sin(a));
}

// Spawners of one kind, each kind on its own turn of the spiral so that kinds mix.
void buildFoodSpawners(World& w, GameObject& parent, const char* name, int count, float turn,
                       const Template& food, bool predator, bool scavenger) {
    for (int i = 0; i < count; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float r = kFoodRadius * portable::pow(t, kFoodCrowding);
        const float a = kGoldenAngle * static_cast<float>(i) + turn;
        GameObject& g = w.create(name + std::to_string(i), &parent.transform());
        g.transform().setLocalPosition(Vec3(r * portable::cos(a), 0.0f, r * portable::sin(a)));
        auto& spawner = g.add<FoodRespawn>();
        spawner.predator = predator;
        spawner.scavenger = scavenger;
        (scavenger  ? spawner.foodCorpse
         : predator ? spawner.foodPredator
                    : spawner.foodHerb) = food;
    }
}

void buildFood(World& w, const Stage& stage) {
    GameObject& set = w.create("FoodSpawners");
    buildFoodSpawners(w, set, "plant", stage.plants, 0.0f, plantFoodTemplate(), false, false);
    buildFoodSpawners(w, set, "meat", stage.meats, 1.3f, meatFoodTemplate(), true, false);
    buildFoodSpawners(w, set, "corpse", stage.corpses, 2.9f, corpseFoodTemplate(), false, true);
    buildFoodSpawners(w, set, "evo", stage.orbs, 4.4f, orbTemplate(), false, false);
}

void buildGround(World& w, const Stage& stage) {
    GameObject& ground = w.create("Ground");
    ground.transform().setLocalScale(Vec3(2.0f * kGroundRadius, 1.0f, 2.0f * kGroundRadius));
    ground.add<MeshRenderer>(Mesh::Disc, stage.ground);

    GameObject& decor = w.create("Decoration");
    const bool grass = &stage == &kGrass;
    for (int i = 0; i < kDecorations; ++i) {
        Vec3 p = spread(i, kDecorations, kDecorationRadius);
        // Keep the middle clear, where the last creatures meet.
        if (glm::length(p) < 18.0f) continue;
        if (i % 3 != 0) {
            GameObject& t = w.create(grass ? "tree" : "cactus", &decor.transform());
            t.transform().setLocalPosition(p);
            if (grass) {
                meshPart(w, t, "trunk", Mesh::Cylinder, Vec4(0.45f, 0.3f, 0.18f, 1.0f),
                         Vec3(0.0f, 1.0f, 0.0f), Vec3(0.5f, 2.0f, 0.5f));
                meshPart(w, t, "crown", Mesh::Sphere, stage.decorA, Vec3(0.0f, 3.0f, 0.0f),
                         Vec3(2.6f));
            } else {
                meshPart(w, t, "stem", Mesh::Capsule, stage.decorA, Vec3(0.0f, 1.4f, 0.0f),
                         Vec3(0.7f, 2.8f, 0.7f));
                meshPart(w, t, "arm", Mesh::Capsule, stage.decorA, Vec3(0.6f, 1.8f, 0.0f),
                         Vec3(0.4f, 1.2f, 0.4f), Vec3(0.0f, 0.0f, -30.0f));
            }
        } else {
            meshPart(w, decor, grass ? "rock" : "bones", grass ? Mesh::Sphere : Mesh::Capsule,
                     stage.decorB, p + Vec3(0.0f, 0.3f, 0.0f),
                     grass ? Vec3(1.6f, 0.9f, 1.3f) : Vec3(1.6f, 0.3f, 0.3f),
                     Vec3(0.0f, 37.0f * static_cast<float>(i), 0.0f));
        }
    }
}

GameObject& buildZoneMarker(World& w) {
    GameObject& zone = w.create("GameZone");
    zone.transform().setLocalScale(Vec3(kStartZone, kZoneWallHeight, kStartZone));
    auto& mesh = zone.add<MeshRenderer>(Mesh::Ring, kZoneColor);
    mesh.lit = false;
    mesh.sortingOrder = 1;
    return zone;
}

void buildSpawnPoints(World& w) {
    for (int i = 0; i < kSpawnPoints; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSpawnPoints;
        GameObject& p = w.create("Respawn" + std::to_string(i));
        p.setTag("Respawn");
        const Vec3 pos(kSpawnRadius * portable::sin(a), 0.0f, kSpawnRadius * portable::cos(a));
        p.transform().setPosition(pos);
        p.transform().setRotation(lookRotation(-pos));
    }
}

void buildWanderPoints(World& w) {
    GameObject& set = w.create("BotPivotsMove");
    auto& points = set.add<BotPivotsMove>();
    for (int i = 0; i < kWanderPoints; ++i) {
        GameObject& p = w.create("pivot" + std::to_string(i), &set.transform());
        p.transform().setLocalPosition(spread(i, kWanderPoints, kWanderRadius));
        points.pivots.push_back(p.ref());
    }
}

// A patch of tall grass: a box trigger volume resting on the ground and a tuft of blades over it.
void buildGrassPatch(World& w, GameObject& parent, int index, Vec3 at, Vec4 color) {
    GameObject& patch = w.create("grass" + std::to_string(index), &parent.transform());
    patch.setTag("Grass");
    patch.transform().setLocalPosition(at);
    auto& volume = patch.add<BoxCollider>();
    volume.size = kGrassVolume;
    volume.center = Vec3(0.0f, kGrassVolume.y / 2.0f, 0.0f);
    volume.isTrigger = true;

    const Vec4 base = color * Vec4(0.75f, 0.75f, 0.75f, 1.0f);
    meshPart(w, patch, "turf", Mesh::Disc, base, Vec3(0.0f, 0.02f, 0.0f),
             Vec3(kGrassVolume.x, 1.0f, kGrassVolume.z));
    const float cell = kGrassVolume.x / static_cast<float>(kGrassBladesPerSide);
    for (int i = 0; i < kGrassBladesPerSide * kGrassBladesPerSide; ++i) {
        const int col = i % kGrassBladesPerSide;
        const int row = i / kGrassBladesPerSide;
        // A fixed jitter per blade, so that the tuft does not look planted in rows.
        const float jx = 0.3f * portable::sin(1.7f * static_cast<float>(i + index));
        const float jz = 0.3f * portable::cos(2.3f * static_cast<float>(i + 2 * index));
        const float height = 1.5f + 0.5f * portable::sin(0.9f * static_cast<float>(i * 3 + index));
        const Vec3 p(-kGrassVolume.x / 2.0f + cell * (static_cast<float>(col) + 0.5f) + jx,
                     height / 2.0f,
                     -kGrassVolume.z / 2.0f + cell * (static_cast<float>(row) + 0.5f) + jz);
        meshPart(w, patch, "blade", Mesh::Cone, color, p, Vec3(0.45f, height, 0.45f),
                 Vec3(8.0f * jz, 0.0f, -8.0f * jx));
    }
}

void buildGrass(World& w, const Stage& stage) {
    GameObject& field = w.create("GrassPatches");
    for (int i = 0; i < stage.grassPatches; ++i) {
        const Vec3 p = spread(i, stage.grassPatches, kGrassRadius);
        const float c = portable::cos(kGrassTurn);
        const float s = portable::sin(kGrassTurn);
        buildGrassPatch(w, field, i, Vec3(c * p.x - s * p.z, 0.0f, s * p.x + c * p.z), stage.grass);
    }
}

void buildSounds(World& w) {
    const std::pair<const char*, const char*> sounds[] = {
        {"s_eat", "eat"},           {"s_evoPick", "pickup"}, {"s_kill", "kill"},
        {"s_levelUp", "levelup"},   {"s_bush", "grass"},     {"s_end_game", "end"},
        {"s_selectSkill", "select"}};
    for (const auto& [name, clip] : sounds)
        w.create(name).add<AudioSource>(clip);
}

CameraMovement& buildCamera(World& w, const Stage& stage) {
    GameObject& cam = w.create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition(kCameraOffset);
    cam.transform().setRotation(lookRotation(-kCameraOffset));
    auto& camera = cam.add<Camera>();
    camera.fieldOfView = kCameraView;
    camera.uprightWidth = kCameraUprightWidth;
    camera.clearColor = stage.sky;
    auto& follow = cam.add<CameraMovement>();
    follow.speed = kCameraSpeed;
    follow.vectorCorrection = kCameraOffset;
    follow.view = kCameraView;
    follow.openOnHero = true;
    return follow;
}

void buildArena(World& w, const Stage& stage) {
    CameraMovement& follow = buildCamera(w, stage);
    buildGround(w, stage);
    GameObject& zone = buildZoneMarker(w);
    buildSpawnPoints(w);
    buildWanderPoints(w);
    buildGrass(w, stage);
    buildFood(w, stage);
    buildSounds(w);
    buildSkillManager(w);
    buildArenaCanvas(w).add<TranslateObject>();
    GameObject& player = buildPlayerCreature(w);

    GameObject& gmObject = w.create("GameManager");
    auto& gm = gmObject.add<GameManager>();
    gm.Player = player.ref();
    follow.hero = player.ref();
    gm.CharacterPrefab = botTemplate(arenaDifficulty(upcomingRound(w)));
    gm.skins = creatureModels();
    gm.skinScales = creatureModelScales();
    gm.gameZone = kStartZone;
    gm.Enemys.resize(kSpawnPoints);
    gm.LeaderString.resize(GameManager::kPlaces + 1);
    gm.Effects = effectTemplates();
    gm.GameFinish = endPanelTemplate();
    gm.GameZone = zone.ref();
    gm.ShowLevelSkills = kShowLevelSkills;
}

const SceneRegistration kGame0("Game0", [](World& w) { buildArena(w, kGrass); });
const SceneRegistration kGame1("Game1", [](World& w) { buildArena(w, kSand); });
const SceneRegistration kGame("Game", [](World& w) { buildArena(w, kGrass); });

}  // namespace

const ArenaDifficulty& arenaDifficulty(int round) {
    const ArenaDifficulty* row = &kDifficulty[0];
    for (const ArenaDifficulty& r : kDifficulty)
        if (round >= r.fromRound) row = &r;
    return *row;
}

int upcomingRound(World& w) {
    const auto* store = w.service<SettingsStore>();
    const int played = store ? store->getInt(keys::kLvlCount) : 0;
    // A counter at its top (a damaged store) stays in the last row.
    return played < std::numeric_limits<int>::max() ? played + 1 : played;
}

}  // namespace scenes
