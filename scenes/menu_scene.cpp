// The main menu, laid out for a 1280 × 720 landscape screen: the nickname entry top left, the gold
// label top right, the stage strip in the middle between its arrows with its lock over it, and the
// play and merge buttons at the bottom. A white sheet over everything carries the fades.
#include "scenes/menu_scene.h"

#include <string>
#include <vector>

#include "game/common/nickname.h"
#include "game/menus/menu_manager.h"
#include "game/menus/select_location.h"
#include "game/services/language/language_manager.h"
#include "game/services/language/translate_object.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/ui/ui_input_field.h"
#include "scenes/ad_scene_objects.h"
#include "scenes/ui_sheet.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Mesh;
using platform::Vec2;
using platform::Vec3;
using platform::Vec4;
using platform::World;

// --- design values ------------------------------------------------------------------------------
const std::vector<std::string> kStageNames{"Grass", "Sand"};
constexpr int kMaxStage = 1;
constexpr int kFirstStageShown = 0;
constexpr int kNicknameLimit = nickname::kLimit;  // code points
const char* const kClickClip = "click";

const Vec4 kSky{0.55f, 0.8f, 0.98f, 1.0f};
const Vec4 kGrass{0.35f, 0.7f, 0.3f, 1.0f};
const Vec4 kSand{0.9f, 0.78f, 0.5f, 1.0f};
const Vec4 kTrunk{0.45f, 0.3f, 0.18f, 1.0f};
const Vec4 kLeaves{0.18f, 0.52f, 0.22f, 1.0f};
const Vec4 kCactus{0.3f, 0.58f, 0.3f, 1.0f};
const Vec4 kRock{0.58f, 0.55f, 0.52f, 1.0f};
const Vec4 kBone{0.95f, 0.93f, 0.86f, 1.0f};

const Vec4 kPanel{0.0f, 0.0f, 0.0f, 0.35f};
const Vec4 kField{1.0f, 1.0f, 1.0f, 0.92f};
const Vec4 kGoldColour{1.0f, 0.85f, 0.25f, 1.0f};
const Vec4 kPlayFace{0.3f, 0.75f, 0.3f, 1.0f};
const Vec4 kMergeFace{0.95f, 0.6f, 0.2f, 1.0f};
const Vec4 kArrowFace{1.0f, 1.0f, 1.0f, 0.3f};
const Vec4 kLockShade{0.0f, 0.0f, 0.0f, 0.55f};
const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Camera over the stage pictures; the shown picture sits at the world origin.
const Vec3 kCameraPosition{0.0f, 20.0f, -30.0f};  // the whole stage clears the controls
const Vec3 kCameraAngles{40.0f, 0.0f, 0.0f};
constexpr float kCameraFov = 40.0f;
// Upright, the picture is framed as a landscape screen turned upright would frame it: it spans
// most of the window's width instead of the middle half.
constexpr float kCameraUprightWidth = 1.25f;
constexpr float kPictureRadius = 11.0f;

GameObject& prop(World& w, const std::string& name, GameObject& parent, Mesh mesh, Vec4 colour,
                 Vec3 position, Vec3 scale) {
    GameObject& g = w.create(name, &parent.transform());
    g.transform().setLocalPosition(position);
    g.transform().setLocalScale(scale);
    g.add<platform::MeshRenderer>(mesh, colour);
    return g;
}

void tree(World& w, GameObject& parent, Vec3 at) {
    prop(w, "Trunk", parent, Mesh::Cylinder, kTrunk, at + Vec3(0, 1, 0), {0.4f, 2.0f, 0.4f});
    prop(w, "Crown", parent, Mesh::Cone, kLeaves, at + Vec3(0, 3, 0), {2.2f, 3.0f, 2.2f});
}

void cactus(World& w, GameObject& parent, Vec3 at) {
    prop(w, "Cactus", parent, Mesh::Capsule, kCactus, at + Vec3(0, 1.5f, 0), {0.8f, 3.0f, 0.8f});
    prop(w, "Arm", parent, Mesh::Capsule, kCactus, at + Vec3(0.7f, 2.0f, 0), {0.5f, 1.2f, 0.5f});
}

/// The strip of stage pictures: picture n lies 100 units along −x, so moving the strip to
/// 100 × n along +x brings it to the origin under the camera.
GameObject& stageStrip(World& w) {
    GameObject& strip = w.create("StagesVisual");
    const float step = SelectLocation::kPictureSpacing;

    GameObject& grass = w.create("Stage0", &strip.transform());
    grass.transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    prop(w, "Ground", grass, Mesh::Disc, kGrass, {0, 0, 0}, Vec3(2.0f * kPictureRadius));
    tree(w, grass, {-6, 0, 3});
    tree(w, grass, {5, 0, 4});
    tree(w, grass, {-2, 0, 6});
    prop(w, "Rock", grass, Mesh::Sphere, kRock, {3, 0.4f, -2}, {1.4f, 0.8f, 1.2f});

    GameObject& sand = w.create("Stage1", &strip.transform());
    sand.transform().setLocalPosition({-step, 0.0f, 0.0f});
    prop(w, "Ground", sand, Mesh::Disc, kSand, {0, 0, 0}, Vec3(2.0f * kPictureRadius));
    cactus(w, sand, {-5, 0, 3});
    cactus(w, sand, {4, 0, 5});
    prop(w, "Rock", sand, Mesh::Sphere, kRock, {-2, 0.5f, -1}, {1.8f, 1.0f, 1.5f});
    prop(w, "Bone", sand, Mesh::Capsule, kBone, {3, 0.2f, -3}, {0.3f, 1.4f, 0.3f})
        .transform()
        .setLocalEulerAngles({0, 30, 90});
    return strip;
}

}  // namespace

void buildMenuScene(World& w) {
    GameObject& camera = w.create("Main Camera");
    camera.transform().setPosition(kCameraPosition);
    camera.transform().setEulerAngles(kCameraAngles);
    auto& cam = camera.add<platform::Camera>();
    cam.fieldOfView = kCameraFov;
    cam.uprightWidth = kCameraUprightWidth;
    cam.fitAboveBanner = true;  // the stage lies under the screen UI, clear of the banner
    cam.clearColor = kSky;

    GameObject& strip = stageStrip(w);

    GameObject& managerObject = w.create(MenuManager::kObjectName);
    auto& manager = managerObject.add<MenuManager>();
    managerObject.add<platform::AudioSource>(kClickClip);

    GameObject& canvas = ui::canvas(w);
    canvas.add<TranslateObject>();
    GameObject& mainMenu = ui::group(w, MenuManager::kMainMenuName, canvas);

    // Nickname, top left.
    ui::text(w, "NicknameCaption", mainMenu, {200, 40}, {320, 36}, "Nickname", 26);
    GameObject& fieldObject =
        ui::node(w, MenuManager::kInputFieldName, mainMenu, {200, 85}, {320, 56});
    fieldObject.add<platform::UiImage>(kField).cornerRadius = 12.0f;
    auto& field = fieldObject.add<platform::UiInputField>();
    field.characterLimit = kNicknameLimit;
    field.placeholder = "Enter nickname";

    // Gold, top right.
    ui::panel(w, "GoldPanel", mainMenu, {1110, 60}, {260, 64}, kPanel, 32);
    ui::panel(w, "GoldIcon", mainMenu, {1012, 60}, {44, 44}, kGoldColour, 22);
    auto& goldLabel =
        ui::text(w, "GoldText", mainMenu, {1130, 60}, {180, 50}, "0", 34, kGoldColour);
    goldLabel.align = platform::TextAlign::Right;

    // Stage selection, in the middle over the stage picture.
    // Upright, the picture lies small in the middle of a tall screen: the name sits over it and
    // the arrows move out to the window's sides.
    auto& stageLabel =
        ui::text(w, "StageName", mainMenu, {640, 150}, {500, 70}, kStageNames[0], 56);
    stageLabel.outline = true;
    ui::upright(stageLabel.gameObject(), {360, 480}, {500, 70});
    auto& back = ui::button(w, "ArrowBack", mainMenu, {190, 360}, {110, 140}, kArrowFace, "<", 72);
    ui::upright(back.gameObject(), {75, 640}, {100, 130});
    auto& forward =
        ui::button(w, "ArrowForward", mainMenu, {1090, 360}, {110, 140}, kArrowFace, ">", 72);
    ui::upright(forward.gameObject(), {645, 640}, {100, 130});
    GameObject& lock = ui::panel(w, "Lock", mainMenu, {640, 390}, {520, 260}, kLockShade, 24);
    ui::upright(lock, {360, 660}, {520, 260});
    ui::text(w, "LockCaption", lock, {260, 80}, {480, 60}, "LOCKED", 52).outline = true;
    ui::text(w, "LockHint", lock, {260, 140}, {480, 40}, "Rounds played", 28);
    auto& count = ui::text(w, "Count", lock, {260, 195}, {480, 56}, "0 / 20", 44, kGoldColour);

    // Play and merge, at the bottom.
    // Upright: side by side along the bottom edge, the ad card over them.
    auto& play =
        ui::button(w, "PlayButton", mainMenu, {640, 572}, {320, 110}, kPlayFace, "PLAY", 56);
    ui::upright(play.gameObject(), {210, 1170}, {300, 110});
    auto& merge =
        ui::button(w, "MergeButton", mainMenu, {1110, 575}, {240, 90}, kMergeFace, "MERGE", 40);
    ui::upright(merge.gameObject(), {545, 1170}, {250, 90});

    // The ad card and the host's buttons are menu controls too: they leave with "MainMenu" and
    // do not show through the fade into the round.
    buildMenuAdObjects(w, mainMenu, canvas);

    // The white sheet of the fades draws over every control and outlives the "MainMenu" root.
    GameObject& white = ui::node(w, "WhiteBg", canvas, {640, 360}, {1280, 720});
    auto& whiteImage = white.add<platform::UiImage>(kWhite);

    GameObject& selectionObject = w.create("SelectLocation");
    auto& selection = selectionObject.add<SelectLocation>();
    selection.stage = kFirstStageShown;
    selection.maxStage = kMaxStage;
    // The stage label is set while the menu runs, after the canvas was translated.
    for (const std::string& name : kStageNames)
        selection.stageNames.push_back(LanguageManager::getLanguageText(w, name));
    selection.b_play = play.gameObject().ref();
    selection.lockObjects = lock.ref();
    selection.stagesVisual = strip.ref();
    selection.stageName = stageLabel.ref<platform::UiText>();
    selection.t_count = count.ref<platform::UiText>();

    manager.whiteBg = whiteImage.ref<platform::UiImage>();
    manager.gold = goldLabel.ref<platform::UiText>();

    auto managerRef = manager.ref<MenuManager>();
    auto selectionRef = selection.ref<SelectLocation>();
    field.onEndEdit = [managerRef](const std::string&) {
        if (auto* m = managerRef.get()) m->ChangeNickname();
    };
    play.onClick = [managerRef] {
        if (auto* m = managerRef.get()) m->B_Play();
    };
    merge.onClick = [managerRef] {
        if (auto* m = managerRef.get()) m->B_Merge();
    };
    back.onClick = [selectionRef] {
        if (auto* s = selectionRef.get()) s->b_arrow(-1);
    };
    forward.onClick = [selectionRef] {
        if (auto* s = selectionRef.get()) s->b_arrow(1);
    };
}

namespace {
const platform::SceneRegistration kRegistration(kMenuScene, buildMenuScene);
}  // namespace

}  // namespace scenes
