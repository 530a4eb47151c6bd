// The arena's screen UI at the 1280 × 720 reference size (y down, origin top left): meters and
// diet icons top left, the level below them, the survivor counts top right, the message line in
// the centre, the zone warning under the top edge (narrower upright), skill icons down the left
// side, the joystick.
#include <string>

#include "game/arena/hud/info_text.h"
#include "game/arena/hud/shkala.h"
#include "game/arena/hud/shkala_food_red.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "scenes/arena_templates.h"
#include "scenes/pictograms.h"

namespace scenes {

using namespace platform;

namespace {

const Vec2 kTopLeft{0.0f, 0.0f};
const Vec2 kTopRight{1.0f, 0.0f};
const Vec2 kTopCentre{0.5f, 0.0f};
const Vec2 kCentre{0.5f, 0.5f};

// Meters.
const Vec2 kMetersPos{24.0f, 20.0f};
const Vec2 kMetersSize{420.0f, 96.0f};
const Vec2 kBarSize{280.0f, 22.0f};
const Vec4 kBarBack{0.08f, 0.08f, 0.1f, 0.6f};
const Vec4 kEvoColor{0.3f, 0.7f, 1.0f, 1.0f};
const Vec4 kFoodColor{1.0f, 0.65f, 0.2f, 1.0f};
const Vec4 kFoodTrailColor{0.9f, 0.15f, 0.15f, 1.0f};
const Vec4 kPredatorIcon{0.95f, 0.25f, 0.2f, 1.0f};
const Vec4 kHerbivoreIcon{0.4f, 0.85f, 0.35f, 1.0f};
const Vec4 kScavengerIcon{0.6f, 0.5f, 0.4f, 1.0f};
// Level and counts.
const Vec4 kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kLevelColor{1.0f, 0.9f, 0.35f, 1.0f};
// Message line.
constexpr float kInfoSpeed = 4.0f;
const std::vector<Vec4> kInfoColors{{1.0f, 0.96f, 0.86f, 1.0f},
                                    {0.95f, 0.15f, 0.15f, 1.0f},
                                    {0.3f, 0.95f, 0.35f, 1.0f},
                                    {1.0f, 0.6f, 0.15f, 1.0f}};
// Zone warning.
const Vec4 kWarningBack{0.6f, 0.05f, 0.05f, 0.65f};
const Vec4 kWarningFill{1.0f, 0.3f, 0.2f, 1.0f};
// Skill icons.
const Vec2 kSkillIconsPos{24.0f, 190.0f};
constexpr float kSkillIconStep = 64.0f;

GameObject& uiNode(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pivot,
                   Vec2 pos, Vec2 size) {
    GameObject& g = w.create(name, &parent.transform());
    auto& r = g.add<UiRect>();
    UiRect::place(r, anchor, pos, size);
    r.pivot = pivot;
    return g;
}

UiImage& image(GameObject& g, Vec4 color) {
    auto& img = g.add<UiImage>(color);
    img.raycastTarget = false;
    return img;
}

UiText& text(GameObject& g, const std::string& s, float size, Vec4 color, TextAlign align) {
    auto& t = g.add<UiText>(s, size);
    t.color = color;
    t.align = align;
    t.outline = true;
    return t;
}

// A bar with a dark back; returns the fill image.
UiImage& bar(World& w, GameObject& parent, const std::string& name, Vec2 pos, Vec4 color) {
    GameObject& back = uiNode(w, parent, name + "Back", kTopLeft, kTopLeft, pos, kBarSize);
    image(back, kBarBack).cornerRadius = 6.0f;
    GameObject& fill = w.create(name, &back.transform());
    fill.add<UiRect>().stretch();
    UiImage& img = image(fill, color);
    img.fill = FillMethod::Horizontal;
    img.cornerRadius = 6.0f;
    return img;
}

void buildMeters(World& w, GameObject& ui) {
    GameObject& root = uiNode(w, ui, "SHKALA", kTopLeft, kTopLeft, kMetersPos, kMetersSize);
    auto& meters = root.add<Shkala>();
    meters.s_predator = pictogramIcon("diet_predator", Pictogram::Meat, kPredatorIcon, 48);
    meters.s_herbivore = pictogramIcon("diet_herbivore", Pictogram::Leaf, kHerbivoreIcon, 48);

    GameObject& status =
        uiNode(w, root, "i_status", kTopLeft, kTopLeft, Vec2(0.0f, 4.0f), Vec2(56.0f, 56.0f));
    meters.i_status = image(status, Vec4(1.0f)).ref<UiImage>();
    GameObject& scav =
        uiNode(w, root, "i_scavenger", kTopLeft, kTopLeft, Vec2(34.0f, 52.0f), Vec2(30.0f, 30.0f));
    UiImage& scavImg = image(scav, Vec4(1.0f));
    scavImg.sprite = pictogramIcon("diet_scavenger", Pictogram::Bone, kScavengerIcon, 32);
    meters.i_scavenger = scavImg.ref<UiImage>();

    UiImage& evo = bar(w, root, "skal_evo", Vec2(72.0f, 8.0f), kEvoColor);
    evo.fillAmount = 0.0f;
    meters.skal_evo = evo.ref<UiImage>();

    // The food trail sits behind the food bar: same place, drawn first.
    GameObject& foodBack =
        uiNode(w, root, "skal_foodBack", kTopLeft, kTopLeft, Vec2(72.0f, 44.0f), kBarSize);
    image(foodBack, kBarBack).cornerRadius = 6.0f;
    GameObject& trail = w.create("skal_foodRed", &foodBack.transform());
    trail.add<UiRect>().stretch();
    UiImage& trailImg = image(trail, kFoodTrailColor);
    trailImg.fill = FillMethod::Horizontal;
    GameObject& food = w.create("skal_food", &foodBack.transform());
    food.add<UiRect>().stretch();
    UiImage& foodImg = image(food, kFoodColor);
    foodImg.fill = FillMethod::Horizontal;
    meters.skal_food = foodImg.ref<UiImage>();
    trail.add<ShkalaFoodRed>().skala_lerp = foodImg.ref<UiImage>();

    GameObject& rate =
        uiNode(w, root, "t_fooRate", kTopLeft, kTopLeft, Vec2(364.0f, 40.0f), Vec2(56.0f, 30.0f));
    meters.t_fooRate = text(rate, "0", 26.0f, kTextColor, TextAlign::Left).ref<UiText>();
}

// Returns the predator count, which the kill popups watch (every creature starts a predator).
UiText& buildCounts(World& w, GameObject& ui) {
    GameObject& herbIcon =
        uiNode(w, ui, "herbIcon", kTopRight, kTopRight, Vec2(-300.0f, 24.0f), Vec2(32.0f, 32.0f));
    image(herbIcon, Vec4(1.0f)).sprite =
        pictogramIcon("count_herbivore", Pictogram::Leaf, kHerbivoreIcon, 32);
    GameObject& herb = uiNode(w, ui, "t_totalHerb", kTopRight, kTopRight, Vec2(-220.0f, 22.0f),
                              Vec2(72.0f, 36.0f));
    text(herb, "0", 30.0f, kTextColor, TextAlign::Left);
    GameObject& predIcon = uiNode(w, ui, "predatorIcon", kTopRight, kTopRight, Vec2(-184.0f, 24.0f),
                                  Vec2(32.0f, 32.0f));
    image(predIcon, Vec4(1.0f)).sprite =
        pictogramIcon("count_predator", Pictogram::Fang, kPredatorIcon, 32);
    GameObject& pred = uiNode(w, ui, "t_totalPredator", kTopRight, kTopRight, Vec2(-104.0f, 22.0f),
                              Vec2(72.0f, 36.0f));
    return text(pred, "0", 30.0f, kTextColor, TextAlign::Left);
}

void buildLevel(World& w, GameObject& ui) {
    GameObject& caption =
        uiNode(w, ui, "lvlCaption", kTopLeft, kTopLeft, Vec2(24.0f, 124.0f), Vec2(80.0f, 40.0f));
    text(caption, "LV", 30.0f, kLevelColor, TextAlign::Left);
    GameObject& lvl =
        uiNode(w, ui, "t_lvl", kTopLeft, kTopLeft, Vec2(104.0f, 120.0f), Vec2(100.0f, 44.0f));
    text(lvl, "1", 38.0f, kLevelColor, TextAlign::Left);
}

void buildInfoText(World& w, GameObject& ui) {
    GameObject& line =
        uiNode(w, ui, "InfoText", kCentre, kCentre, Vec2(0.0f, -150.0f), Vec2(960.0f, 80.0f));
    // Upright: narrower (long descriptions take two lines) and higher, clear of the end panel.
    line.get<UiRect>()->upright =
        UiPlacement{kCentre, kCentre, kCentre, Vec2(680.0f, 120.0f), Vec2(0.0f, -370.0f)};
    auto& info = line.add<InfoText>();
    info.speed = kInfoSpeed;
    info.ColorTemplate = kInfoColors;
    GameObject& t = w.create("t_info", &line.transform());
    t.add<UiRect>().stretch();
    text(t, "", 46.0f, kInfoColors[0], TextAlign::Center);
    info.t_info = t.ref();
}

/// Where `g` lies on an upright window: at `pos` of its parent's top centre, `size` big.
void uprightAtTopCentre(GameObject& g, Vec2 pos, Vec2 size) {
    g.get<UiRect>()->upright = UiPlacement{kTopCentre, kTopCentre, kTopCentre, size, pos};
}

void buildZoneWarning(World& w, GameObject& ui) {
    // Upright, the canvas is narrow enough for the full-width panel to reach the level number
    // on the left ("LV 12"): it is narrower there, its caption still on one line.
    const Vec2 panelPos{0.0f, 96.0f}, captionPos{0.0f, 8.0f}, barPos{0.0f, 50.0f};
    GameObject& panel =
        uiNode(w, ui, "zoneWarning", kTopCentre, kTopCentre, panelPos, Vec2(440.0f, 84.0f));
    uprightAtTopCentre(panel, panelPos, Vec2(300.0f, 84.0f));
    image(panel, kWarningBack).cornerRadius = 10.0f;
    GameObject& caption =
        uiNode(w, panel, "t_zoneWarning", kTopCentre, kTopCentre, captionPos, Vec2(420.0f, 34.0f));
    uprightAtTopCentre(caption, captionPos, Vec2(290.0f, 34.0f));
    text(caption, "BACK TO THE ZONE!", 28.0f, kTextColor, TextAlign::Center);
    // The countdown fill is a direct child of the panel: hiding its parent hides the warning.
    const Vec2 barSize{400.0f, 20.0f}, uprightBarSize{280.0f, 20.0f};
    GameObject& back = uiNode(w, panel, "zoneBarBack", kTopCentre, kTopCentre, barPos, barSize);
    uprightAtTopCentre(back, barPos, uprightBarSize);
    image(back, kBarBack);
    GameObject& fill = uiNode(w, panel, "i_dangeonzone", kTopCentre, kTopCentre, barPos, barSize);
    uprightAtTopCentre(fill, barPos, uprightBarSize);
    UiImage& img = image(fill, kWarningFill);
    img.fill = FillMethod::Horizontal;
}

void buildSkillIcons(World& w, GameObject& ui) {
    struct Icon {
        const char* name;
        Vec4 color;
        Pictogram sign;
    };
    const Icon icons[] = {{"ii_tracker", {1.0f, 0.85f, 0.2f, 1.0f}, Pictogram::Crosshair},
                          {"ii_biggest", {0.9f, 0.3f, 0.3f, 1.0f}, Pictogram::Grow},
                          {"ii_camouflage", {0.3f, 0.7f, 0.3f, 1.0f}, Pictogram::Bush},
                          {"ii_jump", {0.3f, 0.6f, 1.0f, 1.0f}, Pictogram::Jump}};
    float y = kSkillIconsPos.y;
    for (const auto& [name, color, sign] : icons) {
        GameObject& g =
            uiNode(w, ui, name, kTopLeft, kTopLeft, Vec2(kSkillIconsPos.x, y), Vec2(52.0f, 52.0f));
        image(g, Vec4(1.0f)).sprite = pictogramIcon(name, sign, color, 52);
        y += kSkillIconStep;
    }
}

}  // namespace

GameObject& buildArenaCanvas(World& w) {
    GameObject& canvas = w.create("Canvas");
    canvas.add<Canvas>();
    canvas.add<UiRect>().stretch();

    GameObject& ui = w.create("UI", &canvas.transform());
    ui.add<UiRect>().stretch();
    buildMeters(w, ui);
    buildLevel(w, ui);
    UiText& predators = buildCounts(w, ui);
    buildZoneWarning(w, ui);
    buildSkillIcons(w, ui);
    buildInfoText(w, canvas);  // outside "UI": the result message shows after the HUD is off

    GameObject& stick = w.create("Joystick", &canvas.transform());
    stick.add<UiRect>().stretch();
    stick.add<Joystick>();
    buildArenaMenus(w, canvas, ui, predators.ref<UiText>());  // the panels draw over the joystick
    return canvas;
}

}  // namespace scenes
