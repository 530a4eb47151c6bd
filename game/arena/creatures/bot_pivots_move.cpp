#include "game/arena/creatures/bot_pivots_move.h"

#include "platform/core/world.h"

platform::GameObject* BotPivotsMove::GetPivot() {
    if (pivots.empty()) return nullptr;  // a scene without wander points leaves bots idle
    const int k = world().random().range(0, static_cast<int>(pivots.size()));
    return pivots[static_cast<std::size_t>(k)].get();
}
