#include "game/arena/skills/select_skills.h"

#include "game/arena/round/game_manager.h"
#include "game/arena/skills/on_skill.h"
#include "game/arena/skills/skill_manager.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

using platform::GameObject;
using platform::Vec2;

void SelectSkills::start() {
    platform::World& w = world();
    SkillManager* sm = game::require<SkillManager>(*this, names::kSkillManager);
    GM = game::requireRef<GameManager>(*this, names::kGameManager);
    // Screen y grows downwards here: "below the centre" is a positive offset.
    if (auto* rect = gameObject().get<platform::UiRect>())
        rect->position = Vec2(0.0f, kBelowCentre);

    GameManager* gm = GM.get();
    const bool running = gm && !gm->gameFinished;
    if (running) w.setTimeScale(0.0f);
    froze_ = running;
    GameObject* player = gm ? gm->Player.get() : nullptr;
    if (sm && player) skills3 = sm->SkillRandom(*player);

    bool anyButton = false;
    GameObject* slots[] = {sk1.get(), sk2.get(), sk3.get()};
    if (sm)
        for (int i = 0; i < 3; ++i)
            anyButton |= placeButton(*sm, slots[i], static_cast<int>(skills3[i]));
    // An offer with no button at all (an exhausted draw, or no player to draw for) could never
    // be answered: close at once rather than leave the round frozen.
    if (!anyButton) close(running);
}

bool SelectSkills::placeButton(const SkillManager& sm, GameObject* slot, int k) {
    if (!slot || k < 0 || k >= static_cast<int>(sm.skillPrefabs.size())) return false;
    const platform::Template& prefab = sm.skillPrefabs[static_cast<std::size_t>(k)];
    if (!prefab) return false;
    GameObject& button =
        world().instantiate(prefab, std::nullopt, std::nullopt, &slot->transform(), true);
    if (auto* rect = button.get<platform::UiRect>()) rect->position = Vec2(0.0f);
    if (auto* onSkill = button.get<OnSkill>()) onSkill->skillnum = k;
    return true;
}

void SelectSkills::update() {
    // The round ended under the panel: it goes without a choice. The round can still end in the
    // very frame the panel froze the game (that frame's ticks run on the time step taken before
    // the freeze); the panel then lets time run again, or the end screen and every scene after
    // it would stay frozen.
    if (const GameManager* gm = GM.get(); gm && gm->gameFinished) close(froze_);
}

void SelectSkills::B_Selected() {
    if (closed_) return;
    if (auto* s = game::require<platform::AudioSource>(*this, names::kSoundSelectSkill)) s->play();
    close(true);
}

void SelectSkills::close(bool restoreTime) {
    if (closed_) return;
    closed_ = true;
    if (restoreTime) world().setTimeScale(1.0f);
    world().destroy(gameObject());
}
