// The merge board, for a 1280 × 720 landscape screen. The camera looks down on a table: the 5 × 4
// cells in the middle, the delete zone and the buy button on the left, the preview stand with the
// play button on the right. The screen UI carries the home button and the gold label at the top,
// the stats on the table under the play button and the hint at the bottom; the coin offer lies
// over everything.
#include "scenes/merge_scene.h"
#include "game/services/language/translate_object.h"

#include <cmath>
#include <string>

#include "game/arena/hud/destroy_sec.h"
#include "game/arena/hud/rotate.h"
#include "game/arena/round/game_manager.h"
#include "game/menus/merge_system.h"
#include "game/menus/moin_coin_control.h"
#include "game/menus/on_cell.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/upright_camera_pose.h"
#include "platform/scene/world_label.h"
#include "platform/ui/ui_world_pin.h"
#include "scenes/arena_templates.h"
#include "scenes/coin_offer.h"
#include "scenes/ui_sheet.h"

namespace scenes {

namespace {

using namespace platform;

// --- design values ------------------------------------------------------------------------------
constexpr int kColumns = 5;
constexpr int kRows = 4;
constexpr float kCellSpacing = 2.3f;  // world units between cell centres
constexpr float kCellSize = 2.0f;     // edge of a cell's tile and collider
constexpr float kCellHeight = 0.3f;   // thickness of a cell's collider
constexpr float kTileHeight = 0.12f;
const Vec3 kBoardCentre{0.0f, 0.0f, 0.0f};
// Layer of everything the pointer ray may hit; the creature models stay off it.
constexpr int kBoardLayer = 10;

const Vec3 kCameraPosition{0.0f, 15.5f, -12.5f};
const Vec3 kCameraAngles{52.0f, 0.0f, 0.0f};
constexpr float kCameraFov = 45.0f;
// The narrowest window shape (width over height above the banner) that shows the whole table at
// `kCameraFov`; narrower windows widen the view so that the table's front corners stay in.
constexpr float kCameraKeptAspect = 2.3f;
// Upright, the table is looked at from higher and more steeply: it still spans the window's width
// (its front corners at about 95 % of it), and its cells, less foreshortened, are larger targets.
// The view keeps its width on every upright shape.
const Vec3 kUprightCameraPosition{0.0f, 24.38f, -9.19f};
const Vec3 kUprightCameraAngles{70.0f, 0.0f, 0.0f};
constexpr float kUprightCameraFov = 61.6f;
constexpr float kUprightCameraKeptAspect = 1.0f;

const Vec3 kTableSize{27.0f, 0.4f, 12.5f};
const Vec3 kTableCentre{0.0f, -0.25f, -0.3f};
const Vec3 kDeletePosition{-9.6f, 0.0f, 1.4f};
const Vec3 kDeleteSize{2.8f, 0.3f, 2.8f};
const Vec3 kBuyPosition{-9.6f, 0.0f, -2.6f};
const Vec3 kPlayPosition{9.6f, 0.0f, -2.6f};
const Vec3 kButtonSize{3.2f, 0.6f, 1.8f};
const Vec3 kStandPosition{9.6f, 0.0f, 2.2f};
// The stats panel's centre on the table, between the play button and the table's front edge.
const Vec3 kStatsPosition{9.0f, 0.0f, -5.1f};
const Vec2 kStatsSize{280.0f, 100.0f};
// Upright, the table is too small to carry them: they lie under it, and the hint at the bottom
// (upright reference units, 720 × 1280).
const Vec2 kStatsCentreUpright{360.0f, 960.0f};
const Vec2 kHintCentreUpright{360.0f, 1200.0f};
const Vec2 kHintSizeUpright{680.0f, 80.0f};
// On windows where the table runs past the window's side, the stats stay this far inside it.
constexpr float kStatsMargin = 20.0f;
constexpr float kStandSpin = 30.0f;  // degrees per second
// The stand's own scale: the top ranks, enlarged for the preview, must stay clear of the gold
// label.
constexpr float kStandScale = 0.7f;
constexpr float kEffectSeconds = 1.2f;

const Vec4 kSky{0.42f, 0.62f, 0.9f, 1.0f};
const Vec4 kTableColour{0.55f, 0.4f, 0.28f, 1.0f};
const Vec4 kTileColour{0.9f, 0.86f, 0.72f, 1.0f};
const Vec4 kDeleteColour{0.85f, 0.25f, 0.2f, 1.0f};
const Vec4 kBuyColour{0.25f, 0.6f, 0.95f, 1.0f};
const Vec4 kPlayColour{0.3f, 0.78f, 0.3f, 1.0f};
const Vec4 kStandColour{0.75f, 0.75f, 0.82f, 1.0f};
const Vec4 kMergeSpark{1.0f, 0.85f, 0.3f, 0.9f};
const Vec4 kNewSpark{0.55f, 0.9f, 1.0f, 0.9f};
const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kGoldColour{1.0f, 0.85f, 0.25f, 1.0f};
const Vec4 kPanel{0.0f, 0.0f, 0.0f, 0.35f};
const Vec4 kHomeFace{0.95f, 0.6f, 0.2f, 1.0f};

const char* const kClickClip = "click";
const char* const kHint = "Drag a creature onto one of the same kind to merge them";

// A ring of sparks that removes itself.
Template sparkEffect(const char* name, Vec4 colour) {
    return [name, colour](World& w) -> GameObject& {
        GameObject& root = w.create(name);
        root.add<DestroySec>(kEffectSeconds);
        meshPart(w, root, "ring", Mesh::Ring, colour, Vec3(0.0f), Vec3(1.4f, 0.1f, 1.4f))
            .get<MeshRenderer>()
            ->lit = false;
        constexpr int kSparks = 8;
        for (int i = 0; i < kSparks; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSparks;
            meshPart(w, root, "spark", Mesh::Sphere, colour,
                     Vec3(std::cos(a) * 0.8f, 0.3f + 0.12f * (i % 4), std::sin(a) * 0.8f),
                     Vec3(0.2f))
                .get<MeshRenderer>()
                ->lit = false;
        }
        return root;
    };
}

// A 3D control: a box collider with its tag on an object of scale 1 (the press effect scales it),
// a coloured block and a caption above it.
GameObject& control3d(World& w, const std::string& name, const std::string& tag, Vec3 at, Vec3 size,
                      Vec4 colour, const std::string& caption) {
    GameObject& g = w.create(name);
    g.setTag(tag);
    g.setLayer(kBoardLayer);
    g.transform().setPosition(at);
    g.add<BoxCollider>().size = size;
    meshPart(w, g, "face", Mesh::Box, colour, Vec3(0.0f), size);
    GameObject& label = w.create("caption", &g.transform());
    label.transform().setLocalPosition(Vec3(0.0f, size.y * 0.5f + 0.45f, 0.0f));
    auto& l = label.add<WorldLabel>();
    l.text = caption;
    l.size = 0.7f;
    l.sortingOrder = 1;
    label.add<TranslateObject>();  // world captions are not under the canvas
    return g;
}

GameObject& buildBoard(World& w) {
    GameObject& board = w.create(kMergeBoardName);
    board.transform().setPosition(kBoardCentre);
    board.add<AudioSource>(kClickClip);
    int number = 1;
    // Cell "1" sits top left as the player sees the board; numbers run along the rows.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column, ++number) {
            GameObject& cell = w.create(std::to_string(number), &board.transform());
            cell.setTag(OnCell::kTag);
            cell.setLayer(kBoardLayer);
            cell.transform().setLocalPosition(Vec3((column - (kColumns - 1) * 0.5f) * kCellSpacing,
                                                   0.0f,
                                                   ((kRows - 1) * 0.5f - row) * kCellSpacing));
            cell.add<BoxCollider>().size = Vec3(kCellSize, kCellHeight, kCellSize);
            // The scene value matches a fresh board; the first refresh reads the store anyway.
            cell.add<OnCell>().numSkin = number <= 2 ? 0 : OnCell::kEmpty;
            meshPart(w, cell, "tile", Mesh::Box, kTileColour, Vec3(0.0f, -0.05f, 0.0f),
                     Vec3(kCellSize, kTileHeight, kCellSize));
        }
    return board;
}

void buildSounds(World& w) {
    const std::pair<const char*, const char*> sounds[] = {{MergeSystem::kMergeSound, "levelup"},
                                                          {MergeSystem::kDeleteSound, "kill"},
                                                          {MergeSystem::kBuySound, "select"}};
    for (const auto& [name, clip] : sounds)
        w.create(name).add<AudioSource>(clip);
}

}  // namespace

void buildMergeScene(World& w) {
    GameObject& camera = w.create("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(kCameraPosition);
    camera.transform().setEulerAngles(kCameraAngles);
    auto& cam = camera.add<Camera>();
    cam.fieldOfView = kCameraFov;
    cam.keptAspect = kCameraKeptAspect;
    cam.fitAboveBanner = true;  // the stage lies under the screen UI, clear of the banner
    cam.clearColor = kSky;
    auto& upright = camera.add<UprightCameraPose>();
    upright.position = kUprightCameraPosition;
    upright.eulerAngles = kUprightCameraAngles;
    upright.fieldOfView = kUprightCameraFov;
    upright.keptAspect = kUprightCameraKeptAspect;

    // Only the templates: with `menu` set the round logic stays off, so the cells (tagged
    // "Respawn") are never taken for spawn points.
    GameObject& managerObject = w.create(OnCell::kGameManagerName);
    auto& gm = managerObject.add<GameManager>();
    gm.menu = true;
    gm.skins = creatureModels();

    // The table under everything: the held creature follows the pointer over it, and a release
    // over it (no tag) puts the creature back.
    GameObject& table = w.create("Table");
    table.transform().setPosition(kTableCentre);
    table.setLayer(kBoardLayer);
    table.transform().setLocalScale(kTableSize);
    table.add<BoxCollider>();
    table.add<MeshRenderer>(Mesh::Box, kTableColour);

    GameObject& board = buildBoard(w);
    control3d(w, "DeleteZone", MergeSystem::kDeleteTag, kDeletePosition, kDeleteSize, kDeleteColour,
              "DELETE");
    GameObject& buy = control3d(w, MergeSystem::kBuyButton, MergeSystem::kButtonTag, kBuyPosition,
                                kButtonSize, kBuyColour, "BUY 500");
    control3d(w, MergeSystem::kPlayButton, MergeSystem::kButtonTag, kPlayPosition, kButtonSize,
              kPlayColour, "PLAY");

    // The stand's pedestal is a sibling: every child of the stand is the preview, replaced at
    // each refresh.
    GameObject& pedestal = w.create("Pedestal");
    pedestal.transform().setPosition(kStandPosition);
    meshPart(w, pedestal, "top", Mesh::Cylinder, kStandColour, Vec3(0.0f, 0.1f, 0.0f),
             Vec3(2.6f, 0.2f, 2.6f));
    GameObject& stand = w.create("skinRespawn");
    stand.transform().setPosition(kStandPosition + Vec3(0.0f, 0.2f, 0.0f));
    stand.transform().setLocalScale(Vec3(kStandScale));
    stand.add<Rotate>().RotVector3 = Vec3(0.0f, kStandSpin, 0.0f);

    buildSounds(w);

    // --- screen UI -------------------------------------------------------------------------------
    GameObject& canvas = ui::canvas(w);
    canvas.add<TranslateObject>();
    auto& home = ui::button(w, "HomeButton", canvas, {90, 50}, {140, 64}, kHomeFace, "HOME", 30);
    ui::panel(w, "GoldPanel", canvas, {1110, 50}, {260, 64}, kPanel, 32);
    ui::panel(w, "GoldIcon", canvas, {1012, 50}, {44, 44}, kGoldColour, 22);
    auto& goldLabel = ui::text(w, "GoldText", canvas, {1130, 50}, {180, 50}, "0", 34, kGoldColour);
    goldLabel.align = TextAlign::Right;
    // The stats lie on the table under the play button, clear of the creature on the stand. They
    // are pinned to that spot of the table: anchored to a window edge they would slide off the
    // table's corner on wider or narrower windows.
    GameObject& stats = ui::node(w, "Stats", canvas, {1110, 580}, kStatsSize);
    ui::upright(stats, kStatsCentreUpright, kStatsSize);  // there the pin does not move them
    auto& pin = stats.add<UiWorldPin>();
    pin.point = kStatsPosition;
    pin.edgeMargin = kStatsMargin;
    ui::panel(w, "StatsPanel", stats, kStatsSize * 0.5f, kStatsSize, kPanel, 16);
    ui::text(w, "SpeedCaption", stats, {80, 28}, {140, 40}, "Speed", 26);
    auto& speed = ui::text(w, "t_speed", stats, {200, 28}, {120, 40}, "+5%", 30, kGoldColour);
    ui::text(w, "GrowCaption", stats, {80, 72}, {140, 40}, "Growth", 26);
    auto& grow = ui::text(w, "t_grow", stats, {200, 72}, {120, 40}, "+3%", 30, kGoldColour);
    GameObject& hint = ui::node(w, "Tutorial", canvas, {640, 680}, {900, 50});
    hint.add<UiText>(kHint, 30.0f).outline = true;
    ui::upright(hint, kHintCentreUpright, kHintSizeUpright);
    MoinCoinControl& offer = buildCoinOffer(w, canvas, goldLabel.ref<UiText>());

    auto& system = board.add<MergeSystem>();
    system.skinRespawn = stand.ref();
    system.b_buy = buy.ref();
    system.gold = goldLabel.ref<UiText>();
    system.merge_effect = sparkEffect("MergeEffect", kMergeSpark);
    system.new_effect = sparkEffect("NewEffect", kNewSpark);
    system.tutorial = hint.ref();
    system.t_speed = speed.ref<UiText>();
    system.t_grow = grow.ref<UiText>();
    system.MoreCoinPanel = offer.gameObject().ref();
    system.pointerMask = 1u << kBoardLayer;

    home.onClick = [self = system.ref<MergeSystem>()] {
        if (MergeSystem* m = self.get()) m->b_home();
    };
}

namespace {
const SceneRegistration kRegistration(kMergeScene, buildMergeScene);
}  // namespace

}  // namespace scenes
