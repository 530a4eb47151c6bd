#include "game/arena/skills/skill_panel_pilot.h"

#include <vector>

#include "game/arena/skills/select_skills.h"
#include "game/common/scene_names.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"

using platform::GameObject;

namespace {

// The button placed in `slot`, if the slot holds a live, pressable one.
platform::UiButton* buttonIn(const platform::Ref<GameObject>& slot) {
    GameObject* s = slot.get();
    if (!s) return nullptr;
    auto* b = s->getInChildren<platform::UiButton>();
    return (b && b->interactable && b->isActiveAndEnabled()) ? b : nullptr;
}

}  // namespace

bool SkillPanelPilot::drive(platform::World& world, platform::Input& input) {
    if (finger_.lift(input)) {
        ++presses_;
        return true;
    }
    // Panels open under the screen UI root; later ones draw over earlier ones, so the last open
    // one is the one a finger reaches. Looking there only keeps this cheap on every frame.
    std::vector<SelectSkills*> panels;
    // Asked every frame, also while a scene change is under way: no canvas is simply no panel.
    GameObject* canvas = canvas_.get();
    if (!canvas || !canvas->activeInHierarchy() || canvas->name() != names::kCanvas) {
        canvas = world.find(names::kCanvas);
        canvas_ = canvas ? canvas->ref() : nullptr;
    }
    if (canvas)
        for (platform::Transform* child : canvas->transform().children())
            if (auto* panel = child->gameObject().get<SelectSkills>();
                panel && child->gameObject().activeInHierarchy())
                panels.push_back(panel);
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        SelectSkills* panel = *it;
        if (panel->closed()) continue;
        const platform::Ref<GameObject> slots[] = {panel->sk1, panel->sk2, panel->sk3};
        const int first = ((slot % 3) + 3) % 3;
        for (int i = 0; i < 3; ++i) {
            platform::UiButton* b = buttonIn(slots[(first + i) % 3]);
            const auto* rect = b ? b->gameObject().get<platform::UiRect>() : nullptr;
            if (!rect) continue;
            finger_.pressCentre(input, *rect);
            return true;
        }
    }
    return false;
}
