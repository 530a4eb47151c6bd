#pragma once
// The arena's wander points: where a bot heads when nothing better catches its attention.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class BotPivotsMove : public platform::Component {
  public:
    /// The wander points, set in the scene.
    std::vector<platform::Ref<platform::GameObject>> pivots;

    /// A random wander point, or nullptr when the list is empty or the drawn point is gone.
    platform::GameObject* GetPivot();
};
