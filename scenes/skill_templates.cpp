// The skill manager of the arena with its catalogue data: the description of every skill, the
// button of every skill and the choice panel that holds three of them. Layout in canvas reference
// units (1280 × 720), x right, y down.
#include <array>
#include <string>

#include "game/arena/skills/on_skill.h"
#include "game/arena/skills/select_skills.h"
#include "game/arena/skills/skill_manager.h"
#include "game/services/language/translate_object.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "scenes/arena_templates.h"
#include "scenes/pictograms.h"
#include "scenes/ui_sheet.h"

namespace scenes {

using namespace platform;

namespace {

// Skills that run the same effect share one description, so an offer never puts the same effect
// in its first two slots.
const char* const kEvolutionText = "Evolution +5%";
const char* const kSwiftText = "Speed +1";

struct SkillSheet {
    const char* name;         // the button's caption
    const char* description;  // shown on the message line once taken
    Vec4 colour;              // the disc of the button's icon
    Pictogram sign;           // the sign on it
};

// By skill id.
const std::array<SkillSheet, SkillManager::kCatalogueSize> kSkills{{
    {"Predator", kEvolutionText, {0.95f, 0.25f, 0.2f, 1.0f}, Pictogram::Fang},
    {"Scavenger", kEvolutionText, {0.6f, 0.5f, 0.4f, 1.0f}, Pictogram::Bone},
    {"Herbivore", kSwiftText, {0.4f, 0.85f, 0.35f, 1.0f}, Pictogram::Leaf},
    {"Fat", kEvolutionText, {1.0f, 0.75f, 0.55f, 1.0f}, Pictogram::Belly},
    {"Swift", kSwiftText, {0.35f, 0.85f, 1.0f, 1.0f}, Pictogram::Bolt},
    {"Evolution", kEvolutionText, {0.3f, 0.7f, 1.0f, 1.0f}, Pictogram::Evolve},
    {"Long neck", "Long neck: you see farther", {0.85f, 0.7f, 0.3f, 1.0f}, Pictogram::Eye},
    {"Biggest", kSwiftText, {0.9f, 0.3f, 0.3f, 1.0f}, Pictogram::Grow},
    {"Tail drop", "Tail drop: escape one bite", {0.95f, 0.6f, 0.2f, 1.0f}, Pictogram::Tail},
    {"Tracking",
     "Tracking: arrows point at creatures nearby",
     {1.0f, 0.85f, 0.2f, 1.0f},
     Pictogram::Crosshair},
    {"Poison", kSwiftText, {0.6f, 0.2f, 0.9f, 1.0f}, Pictogram::Drop},
    {"Flight", kEvolutionText, {0.8f, 0.9f, 1.0f, 1.0f}, Pictogram::Wing},
    {"Camouflage", "Camouflage: hide in grass", {0.3f, 0.7f, 0.3f, 1.0f}, Pictogram::Bush},
    {"Jump", "Jump: lunge at prey ahead", {0.3f, 0.6f, 1.0f, 1.0f}, Pictogram::Jump},
}};

// The panel: a strip across the lower half of the screen; its bottom edge sits
// `SelectSkills::kBelowCentre` below the centre once it starts.
const Vec2 kPanelSize{960.0f, 330.0f};
const Vec4 kPanelColour{0.05f, 0.07f, 0.12f, 0.82f};
const char* const kPanelCaption = "CHOOSE A SKILL";
const Vec4 kCaptionColour{1.0f, 0.9f, 0.35f, 1.0f};
const Vec2 kSlotSize{280.0f, 260.0f};
constexpr float kSlotStep = 310.0f;  // between slot centres
constexpr float kSlotsY = 182.0f;    // slot centres, from the panel's top edge
// A button fills its slot.
const Vec4 kButtonFace{0.16f, 0.2f, 0.3f, 1.0f};
constexpr int kIconPixels = 96;
constexpr float kNameSize = 34.0f;
constexpr float kDescriptionSize = 22.0f;
const Vec4 kDescriptionColour{0.85f, 0.88f, 0.95f, 1.0f};
// Upright windows: the same strip, narrower, with narrower slots (the `Up` values).
const Vec2 kPanelSizeUp{700.0f, 330.0f};
const Vec2 kSlotSizeUp{215.0f, 260.0f};
constexpr float kSlotStepUp = 228.0f;

Template skillButton(int id) {
    return [id](World& w) -> GameObject& {
        const SkillSheet& sheet = kSkills[static_cast<std::size_t>(id)];
        GameObject& root = w.create(std::string("skill_") + sheet.name);
        auto& rect = root.add<UiRect>();
        UiRect::place(rect, Vec2(0.5f), Vec2(0.0f), kSlotSize);
        rect.upright = UiPlacement{Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), kSlotSizeUp, Vec2(0.0f)};
        root.add<UiImage>(kButtonFace).cornerRadius = 18.0f;
        auto& onSkill = root.add<OnSkill>();
        onSkill.skillnum = id;
        root.add<UiButton>().onClick = [skill = onSkill.ref<OnSkill>()] {
            if (OnSkill* s = skill.get()) s->B_SelectSkill();
        };

        const float cx = kSlotSize.x * 0.5f;
        const float cxUp = kSlotSizeUp.x * 0.5f;
        GameObject& icon = ui::node(w, "icon", root, Vec2(cx, 70.0f), Vec2(96.0f));
        ui::upright(icon, Vec2(cxUp, 70.0f), Vec2(96.0f));
        auto& img = icon.add<UiImage>();
        img.sprite = pictogramIcon(std::string("skill_") + sheet.name, sheet.sign, sheet.colour,
                                   kIconPixels);
        img.raycastTarget = false;
        UiText& name = ui::text(w, "t_name", root, Vec2(cx, 150.0f),
                                Vec2(kSlotSize.x - 20.0f, 40.0f), sheet.name, kNameSize);
        name.outline = true;
        ui::upright(name.gameObject(), Vec2(cxUp, 150.0f), Vec2(kSlotSizeUp.x - 16.0f, 40.0f));
        UiText& description =
            ui::text(w, "t_description", root, Vec2(cx, 210.0f), Vec2(kSlotSize.x - 24.0f, 60.0f),
                     sheet.description, kDescriptionSize, kDescriptionColour);
        ui::upright(description.gameObject(), Vec2(cxUp, 212.0f),
                    Vec2(kSlotSizeUp.x - 16.0f, 80.0f));
        root.add<TranslateObject>();  // copied into an open panel, after the canvas was translated
        return root;
    };
}

Template choicePanel() {
    return [](World& w) -> GameObject& {
        GameObject& root = w.create("SelectSkills");
        auto& rect = root.add<UiRect>();
        UiRect::place(rect, Vec2(0.5f), Vec2(0.0f), kPanelSize);
        rect.pivot = Vec2(0.5f, 1.0f);  // the offset places the bottom edge
        rect.upright = UiPlacement{Vec2(0.5f), Vec2(0.5f), rect.pivot, kPanelSizeUp,
                                   Vec2(0.0f, SelectSkills::kBelowCentre)};
        root.add<UiImage>(kPanelColour).cornerRadius = 20.0f;  // takes presses off the world
        auto& panel = root.add<SelectSkills>();
        UiText& caption = ui::text(w, "t_caption", root, Vec2(kPanelSize.x * 0.5f, 30.0f),
                                   Vec2(kPanelSize.x, 40.0f), kPanelCaption, 30.0f, kCaptionColour);
        caption.outline = true;
        ui::upright(caption.gameObject(), Vec2(kPanelSizeUp.x * 0.5f, 30.0f),
                    Vec2(kPanelSizeUp.x, 40.0f));
        platform::Ref<GameObject>* slots[] = {&panel.sk1, &panel.sk2, &panel.sk3};
        for (int i = 0; i < 3; ++i) {
            const float x = kPanelSize.x * 0.5f + kSlotStep * static_cast<float>(i - 1);
            const float xUp = kPanelSizeUp.x * 0.5f + kSlotStepUp * static_cast<float>(i - 1);
            GameObject& slot =
                ui::node(w, "sk" + std::to_string(i + 1), root, Vec2(x, kSlotsY), kSlotSize);
            ui::upright(slot, Vec2(xUp, kSlotsY), kSlotSizeUp);
            *slots[i] = slot.ref();
        }
        root.add<TranslateObject>();
        return root;
    };
}

}  // namespace

GameObject& buildSkillManager(World& w) {
    GameObject& g = w.create("SkillManager");
    auto& sm = g.add<SkillManager>();
    sm.SelectSkills = choicePanel();
    for (int id = 0; id < SkillManager::kCatalogueSize; ++id) {
        sm.skillDescription.emplace_back(kSkills[static_cast<std::size_t>(id)].description);
        sm.skillPrefabs.push_back(skillButton(id));
    }
    return g;
}

}  // namespace scenes
