/*
 * Fills the ranking lines from the round manager's playerNum downwards, one place per line, once
 * at panel start.
 */
#include "game/arena/hud/player_lables.h"

#include "game/arena/round/game_manager.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

void PlayerLables::start() {
    GM = game::requireRef<GameManager>(*this, names::kGameManager);
    const GameManager* gm = GM.get();
    if (!gm) return;
    const int p = gm->playerNum;
    if (p > GameManager::kPlaces) return;
    for (std::size_t i = 0; i < ptf.size(); ++i) {
        const int place = p + static_cast<int>(i);
        if (PlayerTextFinish* line = ptf[i].get()) line->StartIt(place);
        // The check follows the fill, so the last place still gets its line: if kPlaces is 20, a
        // player at 18 fills three lines and the rest stay untouched.
        if (place >= GameManager::kPlaces) break;
    }
}

void PlayerLables::B_Next() {
    world().loadScene("Game");
}
