/*
 * Writes one ranking line from the round manager's LeaderString, where the index is the place
 * itself, and highlights it when the name equals the stored nickname.
 */
#include "game/arena/hud/player_text_finish.h"

#include <string>

#include "game/arena/round/game_manager.h"
#include "game/common/nickname.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"
#include "game/common/settings_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

void PlayerTextFinish::StartIt(int leaderNum) {
    // Index 0 is no place, so it returns before the manager is even looked up.
    if (leaderNum == 0) return;
    GM = game::requireRef<GameManager>(*this, names::kGameManager);
    GameManager* gm = GM.get();
    if (!gm || leaderNum < 0 || leaderNum >= static_cast<int>(gm->LeaderString.size())) return;
    const std::string& name = gm->LeaderString[static_cast<std::size_t>(leaderNum)];
    if (platform::UiText* t = t_num.get()) t->text = std::to_string(leaderNum);
    if (platform::UiText* t = playerName.get()) t->text = name;
    const auto* store = world().service<platform::SettingsStore>();
    if (store && name == nickname::stored(*store)) {
        if (platform::UiImage* b = bg.get()) b->color = kPlayerColor;
        platform::Transform& tr = transform();
        // This multiplies the current scale, so StartIt should run once per line: a second call
        // would give 1.21 times the size.
        tr.setLocalScale(tr.localScale() * kPlayerScale);
    }
}
