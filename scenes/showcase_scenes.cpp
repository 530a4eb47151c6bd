// Showcase scenes: a turntable of a few creatures built from primitives on a stage of their own,
// with a caption and a way back to the menu.
#include "scenes/showcase_scenes.h"

#include <array>
#include <string>

#include "game/menus/debug_codes.h"
#include "game/menus/menu_manager.h"
#include "game/services/language/translate_object.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "scenes/menu_scene.h"
#include "scenes/ui_sheet.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Mesh;
using platform::Vec3;
using platform::Vec4;
using platform::World;

/// Turns its object about +y at a steady rate.
class Turntable : public platform::Component {
  public:
    float degreesPerSecond = 30.0f;

  protected:
    void update() override {
        // Scaling by the frame time keeps the speed independent of frame rate: at 25 degrees per
        // second a full turn takes 360 / 25 = 14.4 seconds.
        transform().rotate({0.0f, degreesPerSecond * world().deltaTime(), 0.0f});
    }
};

// One row of the table below per scene; `buildShowcaseScene` reads everything that differs between
// the scenes from here.
struct Showcase {
    const char* caption;
    Vec4 ground;
    Vec4 sky;
    int creatures;  // on the turntable, evenly spaced
    float spinDegreesPerSecond;
    std::array<Vec4, 3> palette;  // body colours, used in turn
};

// --- design values ------------------------------------------------------------------------------
const std::array<Showcase, DebugCodes::kShowcases> kShowcases{{
    {"Meadow herd",
     {0.35f, 0.7f, 0.3f, 1},
     {0.55f, 0.8f, 0.98f, 1},
     3,
     25.0f,
     {Vec4(0.95f, 0.6f, 0.25f, 1), Vec4(0.45f, 0.65f, 0.95f, 1), Vec4(0.9f, 0.35f, 0.4f, 1)}},
    {"Desert pack",
     {0.9f, 0.78f, 0.5f, 1},
     {0.98f, 0.85f, 0.65f, 1},
     4,
     35.0f,
     {Vec4(0.6f, 0.45f, 0.3f, 1), Vec4(0.85f, 0.7f, 0.4f, 1), Vec4(0.5f, 0.55f, 0.35f, 1)}},
    {"Night hunters",
     {0.2f, 0.3f, 0.25f, 1},
     {0.1f, 0.12f, 0.25f, 1},
     5,
     45.0f,
     {Vec4(0.4f, 0.4f, 0.6f, 1), Vec4(0.7f, 0.2f, 0.3f, 1), Vec4(0.3f, 0.6f, 0.6f, 1)}},
    {"Growth line",
     {0.55f, 0.55f, 0.6f, 1},
     {0.8f, 0.85f, 0.9f, 1},
     6,
     20.0f,
     {Vec4(0.3f, 0.75f, 0.35f, 1), Vec4(0.95f, 0.75f, 0.2f, 1), Vec4(0.8f, 0.3f, 0.8f, 1)}},
}};
constexpr float kRingRadius = 4.5f;
constexpr float kStageRadius = 8.0f;
// From 6 up and 13 back, a 22 degree downward tilt drops about 5.25 by the stage centre, so the
// view axis passes roughly 0.75 above the ground there. Change position and angles together to
// keep the creatures framed.
const Vec3 kCameraPosition{0.0f, 6.0f, -13.0f};
const Vec3 kCameraAngles{22.0f, 0.0f, 0.0f};
// Upright, the stage is framed as the landscape view turned upright: the ring of creatures spans
// most of the window's width instead of its middle third.
constexpr float kCameraUprightWidth = 1.0f;
const Vec4 kEye{0.08f, 0.08f, 0.08f, 1.0f};
const Vec4 kBackFace{1.0f, 1.0f, 1.0f, 0.3f};

// Position and scale are relative to `parent`, so a part follows its creature's size and heading.
// The object is returned so that the caller can adjust it further.
GameObject& part(World& w, GameObject& parent, Mesh mesh, Vec4 colour, Vec3 position, Vec3 scale) {
    GameObject& g = w.create("Part", &parent.transform());
    g.transform().setLocalPosition(position);
    g.transform().setLocalScale(scale);
    g.add<platform::MeshRenderer>(mesh, colour);
    return g;
}

/// A small four-legged creature facing +z; `size` scales the whole body.
GameObject& creature(World& w, GameObject& parent, Vec4 body, float size) {
    // The parts hang under this root, so its scale shrinks or grows their offsets along with their
    // sizes: at size 0.7 the body's centre sits at 0.8 * 0.7 = 0.56.
    GameObject& root = w.create("Creature", &parent.transform());
    root.transform().setLocalScale(Vec3(size));
    // Only the body asks for a blob shadow, which gives one per creature instead of one per part.
    // The renderer is certain to be there, as `part` has just added it.
    part(w, root, Mesh::Sphere, body, {0, 0.8f, 0}, {1.2f, 0.9f, 1.6f})
        .get<platform::MeshRenderer>()
        ->blobShadow = true;
    part(w, root, Mesh::Sphere, body, {0, 1.25f, 0.95f}, {0.75f, 0.7f, 0.75f});
    part(w, root, Mesh::Sphere, kEye, {0.2f, 1.4f, 1.28f}, Vec3(0.14f));
    part(w, root, Mesh::Sphere, kEye, {-0.2f, 1.4f, 1.28f}, Vec3(0.14f));
    for (float x : {-0.4f, 0.4f})
        for (float z : {-0.5f, 0.5f})
            part(w, root, Mesh::Cylinder, body, {x, 0.25f, z}, {0.22f, 0.5f, 0.22f});
    part(w, root, Mesh::Cone, body, {0, 0.9f, -1.0f}, {0.3f, 0.3f, 0.8f})
        .transform()
        .setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    return root;
}

}  // namespace

// `number` counts from 1 while the table counts from 0, and it is not checked here, so callers
// must stay within 1 to `DebugCodes::kShowcases`.
void buildShowcaseScene(World& w, int number) {
    const Showcase& show = kShowcases[static_cast<std::size_t>(number - 1)];

    GameObject& camera = w.create("Main Camera");
    camera.transform().setPosition(kCameraPosition);
    camera.transform().setEulerAngles(kCameraAngles);
    auto& cam = camera.add<platform::Camera>();
    cam.clearColor = show.sky;
    cam.uprightWidth = kCameraUprightWidth;

    GameObject& ground = w.create("Ground");
    ground.transform().setLocalScale(Vec3(kStageRadius));
    ground.add<platform::MeshRenderer>(Mesh::Disc, show.ground);

    GameObject& table = w.create("Turntable");
    // The slots are children of this object, so a single component carries the whole ring round.
    table.add<Turntable>().degreesPerSecond = show.spinDegreesPerSecond;
    for (int i = 0; i < show.creatures; ++i) {
        // Dividing the circle by the count leaves the last slot one step short of the first: three
        // creatures stand at 0, 120 and 240 degrees. With a count of zero the loop body, and so
        // the division, never runs.
        const float heading = 360.0f * static_cast<float>(i) / static_cast<float>(show.creatures);
        GameObject& slot = w.create("Slot" + std::to_string(i), &table.transform());
        slot.transform().setLocalEulerAngles({0.0f, heading, 0.0f});
        // Later slots stand taller, so a showcase reads as a line of growth.
        const float size = 0.7f + 0.12f * static_cast<float>(i);
        // The fourth creature starts the palette again. Sizes run from 0.7 for the first to 0.7 +
        // 0.12 * 5 = 1.3 for the sixth.
        GameObject& c = creature(w, slot, show.palette[static_cast<std::size_t>(i) % 3], size);
        // The slot is already turned to its heading, so a push along its +z lands on the ring
        // without trigonometry. The creature's own scale does not affect this distance.
        c.transform().setLocalPosition({0.0f, 0.0f, kRingRadius});
        // A quarter turn points the creature along the ring, in the direction a positive spin
        // carries it; with a negative spin it would travel backwards.
        c.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    }

    GameObject& canvas = ui::canvas(w);
    canvas.add<TranslateObject>();
    platform::UiText& caption =
        ui::text(w, "Caption", canvas, {640, 60}, {900, 70}, show.caption, 52);
    caption.outline = true;
    ui::upright(caption.gameObject(), {360, 80}, {680, 140});  // long captions take two lines
    auto& back = ui::button(w, "MenuButton", canvas, {110, 650}, {180, 80}, kBackFace, "MENU", 36);
    // The handler holds a reference to the world, not a copy, so it must not be called after that
    // world is gone.
    back.onClick = [&w] { w.loadScene(kMenuScene); };
}

namespace {
// These objects register the scenes as they are constructed, during static initialisation. Each
// lambda binds the number that the builder needs besides the world. Another showcase takes a table
// row, a higher `DebugCodes::kShowcases` and a registration here.
const platform::SceneRegistration kShowcase1(MenuManager::showcaseSceneName(1),
                                             [](World& w) { buildShowcaseScene(w, 1); });
const platform::SceneRegistration kShowcase2(MenuManager::showcaseSceneName(2),
                                             [](World& w) { buildShowcaseScene(w, 2); });
const platform::SceneRegistration kShowcase3(MenuManager::showcaseSceneName(3),
                                             [](World& w) { buildShowcaseScene(w, 3); });
const platform::SceneRegistration kShowcase4(MenuManager::showcaseSceneName(4),
                                             [](World& w) { buildShowcaseScene(w, 4); });
}  // namespace

}  // namespace scenes
