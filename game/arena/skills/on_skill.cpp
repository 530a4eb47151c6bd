/*
 * A press finds the panel around the button, has the SkillManager apply `skillnum` to the player's
 * creature, then closes the panel.
 */
#include "game/arena/skills/on_skill.h"

#include "game/arena/round/game_manager.h"
#include "game/arena/skills/select_skills.h"
#include "game/arena/skills/skill_manager.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

using platform::GameObject;

namespace {

// Climbs from button to slot to panel; null when a parent or the SelectSkills component is
// missing.
SelectSkills* panelOf(platform::Transform& button) {
    platform::Transform* slot = button.parent();
    platform::Transform* panel = slot ? slot->parent() : nullptr;
    return panel ? panel->gameObject().get<SelectSkills>() : nullptr;
}

}  // namespace

void OnSkill::B_SelectSkill() {
    SelectSkills* panel = panelOf(transform());
    // A panel closed by an earlier press this frame is only waiting for its removal.
    if (panel && panel->closed()) return;
    GameObject* player = nullptr;
    if (auto* gm = game::require<GameManager>(*this, names::kGameManager))
        player = gm->Player.get();
    if (player)
        if (auto* sm = game::require<SkillManager>(*this, names::kSkillManager))
            sm->ApplySkill(skillnum, *player);
    // Runs even if no skill could be applied, because closing the panel is what lets the frozen
    // round run again.
    if (panel) panel->B_Selected();
}
