// "Showcase": a turntable of every primitive mesh under the sun, with labels and a small HUD. It
// shows what the renderer draws, for a maintainer checking the renderer on its own.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/world_label.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace scenes {

namespace {

using namespace platform;

// --- scene values
// ---------------------------------------------------------------------------------
const Vec3 kCameraPosition{0.0f, 6.5f, -11.0f};
// The camera's rotation is computed from this point and its position, so either can be moved
// without working out angles.
const Vec3 kCameraTarget{0.0f, 0.6f, 0.0f};
constexpr float kFieldOfView = 50.0f;
// Upright, the turntable is framed as the landscape view turned upright, not left in the middle.
constexpr float kUprightWidth = 1.0f;
const Vec4 kSky{0.45f, 0.7f, 0.95f, 1.0f};
const Vec4 kGrass{0.36f, 0.62f, 0.28f, 1.0f};
constexpr float kGroundDiameter = 80.0f;
// Eight pieces on this circle stand 45 degrees apart, about 2.6 units from centre to centre; a
// larger piece or a longer list needs a larger radius.
constexpr float kTurntableRadius = 3.4f;
// One full turn takes 15 seconds.
constexpr float kTurnRate = 24.0f;  // degrees per second
const Vec4 kZoneWall{0.95f, 0.3f, 0.25f, 0.35f};
constexpr float kZoneRadius = 7.5f;
const Vec4 kPanel{0.96f, 0.55f, 0.18f, 0.92f};
const Vec4 kMeterBack{0.15f, 0.12f, 0.1f, 0.85f};
const Vec4 kMeterFill{0.3f, 0.85f, 0.35f, 1.0f};
const Vec4 kButton{0.2f, 0.55f, 0.95f, 1.0f};

/// Turns its object about the vertical axis.
class Spin : public Component {
  public:
    // The rate is in degrees per second; a negative one turns the other way.
    explicit Spin(float rate) : rate_(rate) {}

  protected:
    // Scaling by the frame time keeps the speed independent of the frame rate: at 24 degrees per
    // second, a frame of 0.05 s turns 1.2 degrees.
    void update() override { transform().rotate(Vec3(0.0f, rate_ * world().deltaTime(), 0.0f)); }

  private:
    float rate_;
};

/// Sweeps an image's fill back and forth so that the fills are seen moving.
class FillSweep : public Component {
  protected:
    void update() override {
        // The image is looked up on the component's own object each frame; without one the phase
        // stands still and nothing happens.
        if (UiImage* img = gameObject().get<UiImage>()) {
            // A quarter per second, so one pass from empty to full takes four seconds.
            phase_ += world().deltaTime() * 0.25f;
            // Keeps the fraction alone: the fill grows to full, drops to empty and starts again,
            // so a phase of 2.35 shows 0.35.
            img->fillAmount = phase_ - float(int(phase_));
        }
    }

  private:
    // Counts passes, whole ones included; the start value shows a partly filled image from the
    // first frame.
    float phase_ = 0.35f;
};

/// A 64 × 64 star badge drawn in code, to show sprite textures.
SpritePtr starSprite() {
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 64;
    tex->rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Maps pixel centres to -1 to 1 across the badge; column 0 gives about -0.98.
            const float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            // The star's outline as a radius that depends on the angle. The cosine swings five
            // times per turn between 0.25 and 0.85, giving five points. The offset of about a
            // quarter turn puts one of them at -90 degrees, towards row 0.
            const float star = 0.55f + 0.3f * std::cos(5.0f * a + 1.57f);
            std::uint8_t* p = &tex->rgba[std::size_t(y * 64 + x) * 4];
            const bool inside = r < star;
            p[0] = inside ? 255 : 60;
            // Green falls towards the tips, from 200 at the centre to about 132 at r = 0.85, so
            // the value stays within a byte.
            p[1] = inside ? std::uint8_t(200 - 80 * r) : 90;
            p[2] = inside ? 40 : 160;
            // Everything beyond the badge's circle is transparent. Its radius of 0.98 exceeds the
            // star's 0.85, so the points are not cut off.
            p[3] = r < 0.98f ? 255 : 0;
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "star";
    // The texture is handed over here, so `tex` must not be used after this line.
    sprite->texture = std::move(tex);
    return sprite;
}

// Position and scale are local to `parent`; with a null parent the object stands on its own in the
// world.
GameObject& primitive(World& w, Transform* parent, Mesh mesh, Vec4 color, Vec3 at, Vec3 scale,
                      const std::string& name) {
    GameObject& g = w.create(name, parent);
    g.transform().setLocalPosition(at);
    g.transform().setLocalScale(scale);
    auto& r = g.add<MeshRenderer>(mesh, color);
    // The flat meshes lie on the ground and get no shadow. The other shapes get one here, and
    // callers switch it off where it is unwanted.
    r.blobShadow = mesh != Mesh::Plane && mesh != Mesh::Disc;
    return g;
}

// `anchor` is a fraction of the parent, (0, 0) at its top left and (1, 1) at its bottom right.
// `pivot` is the element's own point that is held there, offset by `pos`. Giving both the same
// corner makes the offsets run inwards from it, negative at the right and bottom.
GameObject& uiElement(World& w, Transform* parent, const std::string& name, Vec2 anchor, Vec2 pivot,
                      Vec2 pos, Vec2 size) {
    GameObject& g = w.create(name, parent);
    auto& r = g.add<UiRect>();
    UiRect::place(r, anchor, pos, size);
    // Set after `place`, so the caller's pivot is the one that stands.
    r.pivot = pivot;
    return g;
}

void buildWorld(World& w) {
    GameObject& cam = w.create("Main Camera");
    cam.transform().setPosition(kCameraPosition);
    // Looks along (0, -5.9, 11), about 28 degrees below the horizontal.
    cam.transform().setRotation(lookRotation(kCameraTarget - kCameraPosition));
    auto& c = cam.add<Camera>();
    c.fieldOfView = kFieldOfView;
    c.uprightWidth = kUprightWidth;
    c.clearColor = kSky;

    GameObject& ground = primitive(w, nullptr, Mesh::Disc, kGrass, Vec3(0.0f),
                                   Vec3(kGroundDiameter, 1.0f, kGroundDiameter), "Ground");
    ground.get<MeshRenderer>()->sortingOrder = -1;

    GameObject& table = w.create("Turntable");
    // The pieces are children of this object, so this one component carries them all round.
    table.add<Spin>(kTurnRate);
    struct Piece {
        Mesh mesh;
        Vec4 color;
        Vec3 scale;
        // Height of the piece's origin above the ground. Solid shapes are raised by half their
        // height to stand on it, so a box of edge 1 gets 0.5; the plane and the disc get 0.03,
        // enough to keep them off the ground's own surface.
        float lift;
        const char* label;
    };
    const Piece pieces[] = {
        {Mesh::Box, {0.9f, 0.3f, 0.25f, 1.0f}, Vec3(1.0f), 0.5f, "Box 方块"},
        {Mesh::Sphere, {0.95f, 0.8f, 0.2f, 1.0f}, Vec3(1.1f), 0.55f, "Sphere 球"},
        {Mesh::Capsule, {0.3f, 0.75f, 0.9f, 1.0f}, Vec3(0.8f), 0.8f, "Capsule 胶囊"},
        {Mesh::Cylinder, {0.6f, 0.4f, 0.85f, 1.0f}, Vec3(0.9f, 0.5f, 0.9f), 0.5f, "Cylinder 圆柱"},
        {Mesh::Cone, {0.95f, 0.5f, 0.7f, 1.0f}, Vec3(1.0f, 1.3f, 1.0f), 0.65f, "Cone 圆锥"},
        {Mesh::Plane, {0.95f, 0.95f, 0.9f, 1.0f}, Vec3(1.2f), 0.03f, "Plane 平面"},
        {Mesh::Disc, {0.2f, 0.3f, 0.45f, 1.0f}, Vec3(1.3f), 0.03f, "Disc 圆盘"},
        {Mesh::Ring, {0.98f, 0.6f, 0.15f, 1.0f}, Vec3(0.6f, 0.5f, 0.6f), 0.0f, "Ring 圆环"},
    };
    // Taken from the array, so a piece added or removed respaces the whole circle.
    const int count = int(std::size(pieces));
    for (int i = 0; i < count; ++i) {
        // The float factor comes first, which avoids an integer division. Piece 0 lands at z =
        // 3.4, on the far side from the camera, and piece 2, at 90 degrees, lands at x = 3.4.
        const float angle = glm::radians(360.0f * i / count);
        const Vec3 at{std::sin(angle) * kTurntableRadius, pieces[i].lift,
                      std::cos(angle) * kTurntableRadius};
        GameObject& g = primitive(w, &table.transform(), pieces[i].mesh, pieces[i].color, at,
                                  pieces[i].scale, pieces[i].label);
        GameObject& label = w.create("Label", &g.transform());
        // Set in world space, because a local offset would be stretched by the piece's scale: 1.2
        // above the cone, scaled by 1.3, would become 1.56. As a child the label still travels
        // with its piece.
        label.transform().setPosition(g.transform().position() + Vec3(0.0f, 1.2f, 0.0f));
        auto& l = label.add<WorldLabel>();
        l.text = pieces[i].label;
        l.size = 0.45f;
    }

    // A see-through sphere in the middle over a little creature, and the zone wall around all.
    GameObject& critter = w.create("Critter");
    // Negative, so the creature turns against the turntable, once in six seconds.
    critter.add<Spin>(-60.0f);
    primitive(w, &critter.transform(), Mesh::Sphere, {0.35f, 0.7f, 0.3f, 1.0f},
              Vec3(0.0f, 0.55f, 0.0f), Vec3(1.0f, 0.8f, 1.4f), "Body");
    // Head and eyes drop their shadows and the body keeps its own, so the creature has one blob
    // instead of four.
    primitive(w, &critter.transform(), Mesh::Sphere, {0.4f, 0.78f, 0.35f, 1.0f},
              Vec3(0.0f, 0.95f, 0.75f), Vec3(0.6f), "Head")
        .get<MeshRenderer>()
        ->blobShadow = false;
    // Mirrors the eye across the creature's middle, to x = -0.15 and 0.15.
    for (float side : {-1.0f, 1.0f})
        primitive(w, &critter.transform(), Mesh::Sphere, {0.05f, 0.05f, 0.05f, 1.0f},
                  Vec3(0.15f * side, 1.05f, 1.02f), Vec3(0.12f), "Eye")
            .get<MeshRenderer>()
            ->blobShadow = false;
    // Has no parent, so it stays still while the creature turns inside it; the alpha of 0.25 lets
    // the creature show through.
    primitive(w, nullptr, Mesh::Sphere, {0.85f, 0.95f, 1.0f, 0.25f}, Vec3(0.0f, 0.9f, 0.0f),
              Vec3(2.4f), "Bubble")
        .get<MeshRenderer>()
        ->blobShadow = false;
    GameObject& zone = primitive(w, nullptr, Mesh::Ring, kZoneWall, Vec3(0.0f),
                                 Vec3(kZoneRadius, 0.8f, kZoneRadius), "GameZone");
    zone.get<MeshRenderer>()->blobShadow = false;
    // Unlit, so the wall keeps one even colour all the way round instead of darkening on the side
    // away from the sun.
    zone.get<MeshRenderer>()->lit = false;

    GameObject& title = w.create("Title");
    // High enough to stay clear of the label of the piece at the back of the turntable.
    title.transform().setPosition(Vec3(0.0f, 3.8f, 0.0f));
    auto& t = title.add<WorldLabel>();
    t.text = "Arena 竞技场";
    t.size = 0.9f;
    t.color = Vec4(1.0f, 0.95f, 0.6f, 1.0f);
    t.sortingOrder = 1;
}

// Parents are made before their children, since each element is placed relative to the one it
// hangs under. The panel holds the level text and the meter; the rest hang directly on the canvas.
void buildHud(World& w) {
    GameObject& canvasObject = w.create("Canvas");
    canvasObject.add<Canvas>();

    GameObject& panel = uiElement(w, &canvasObject.transform(), "Panel", Vec2(0.0f), Vec2(0.0f),
                                  Vec2(20.0f), Vec2(380.0f, 100.0f));
    panel.add<UiImage>(kPanel).cornerRadius = 16.0f;
    GameObject& level = uiElement(w, &panel.transform(), "Level", Vec2(0.0f), Vec2(0.0f),
                                  Vec2(16.0f, 6.0f), Vec2(348.0f, 50.0f));
    auto& lt = level.add<UiText>("Level 3  等级 3", 30.0f);
    lt.align = TextAlign::Left;
    lt.outline = true;
    GameObject& meter = uiElement(w, &panel.transform(), "Meter", Vec2(0.0f), Vec2(0.0f),
                                  Vec2(16.0f, 60.0f), Vec2(348.0f, 26.0f));
    meter.add<UiImage>(kMeterBack).cornerRadius = 8.0f;
    // As large as the meter behind it: progress is shown by `fillAmount`, not by resizing. At
    // 0.65, about 226 of the 348 units are filled.
    GameObject& fill = uiElement(w, &meter.transform(), "Fill", Vec2(0.0f), Vec2(0.0f), Vec2(0.0f),
                                 Vec2(348.0f, 26.0f));
    auto& fi = fill.add<UiImage>(kMeterFill);
    fi.fill = FillMethod::Horizontal;
    fi.fillAmount = 0.65f;
    fi.cornerRadius = 8.0f;

    GameObject& badge = uiElement(w, &canvasObject.transform(), "Badge", Vec2(0.0f), Vec2(0.0f),
                                  Vec2(410.0f, 36.0f), Vec2(52.0f));
    badge.add<UiImage>().sprite = starSprite();

    GameObject& clock = uiElement(w, &canvasObject.transform(), "Clock", Vec2(1.0f, 0.0f),
                                  Vec2(1.0f, 0.0f), Vec2(-24.0f, 24.0f), Vec2(84.0f));
    // Half the side of 84, which rounds the square into a circle; the sweep does the same with 36
    // for its 72.
    clock.add<UiImage>(Vec4(0.1f, 0.1f, 0.1f, 0.5f)).cornerRadius = 42.0f;
    GameObject& hand =
        uiElement(w, &clock.transform(), "Sweep", Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(72.0f));
    auto& hi = hand.add<UiImage>(Vec4(1.0f, 0.85f, 0.25f, 1.0f));
    hi.fill = FillMethod::Radial360;
    hi.cornerRadius = 36.0f;
    // Must sit on the object that holds the image, as the component searches nowhere else.
    hand.add<FillSweep>();

    // Centred on the top edge. The upright placement starts at 136, which leaves 16 units under
    // the level panel, whose lower edge is at 120.
    GameObject& name = uiElement(w, &canvasObject.transform(), "Nickname", Vec2(0.5f, 0.0f),
                                 Vec2(0.5f, 0.0f), Vec2(0.0f, 24.0f), Vec2(340.0f, 56.0f));
    // Upright, the middle of the top row is taken by the level panel and its badge: the field
    // takes a row of its own under them.
    name.get<UiRect>()->upright = UiPlacement{.anchorMin = Vec2(0.5f, 0.0f),
                                              .anchorMax = Vec2(0.5f, 0.0f),
                                              .pivot = Vec2(0.5f, 0.0f),
                                              .size = Vec2(340.0f, 56.0f),
                                              .position = Vec2(0.0f, 136.0f)};
    name.add<UiImage>(Vec4(1.0f, 1.0f, 1.0f, 0.9f)).cornerRadius = 10.0f;
    auto& field = name.add<UiInputField>();
    field.placeholder = "Nickname 昵称";
    field.characterLimit = 12;

    GameObject& button = uiElement(w, &canvasObject.transform(), "Play", Vec2(1.0f), Vec2(1.0f),
                                   Vec2(-30.0f, -30.0f), Vec2(220.0f, 80.0f));
    button.add<UiImage>(kButton).cornerRadius = 20.0f;
    auto& label = button.add<UiText>("Play 开始", 34.0f);
    label.outline = true;
    auto& click = button.add<AudioSource>("click");
    auto& b = button.add<UiButton>();
    // The lambda outlives this function, so it holds handles rather than references and tests each
    // before use; a missing label does not silence the sound. The counter lives in the lambda
    // itself, which is why it is `mutable`: the first click shows 1, and a newly built scene
    // counts from 0 again.
    b.onClick = [text = label.ref<UiText>(), sound = click.ref<AudioSource>(),
                 clicks = 0]() mutable {
        if (UiText* t = text.get()) t->text = "Clicked " + std::to_string(++clicks) + " 次";
        if (AudioSource* s = sound.get()) s->play();
    };

    GameObject& stick = w.create("Joystick", &canvasObject.transform());
    stick.add<Joystick>();
}

void build(World& w) {
    // The returned scope needs a name: it then lasts until the function ends and covers both
    // builders, whereas an unnamed one would be gone before the first call.
    auto scope = w.constructing();
    buildWorld(w);
    buildHud(w);
}

// The constructor of this static object passes on the scene's name and its builder during static
// initialisation. If this translation unit is left out of the link, the scene is not registered.
SceneRegistration registration("Showcase", build);

}  // namespace

}  // namespace scenes
