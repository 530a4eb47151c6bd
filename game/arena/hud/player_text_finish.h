#pragma once
// One line of the end panel's ranking: a place and the nickname that took it. The player's own
// line stands out in purple and a little larger.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class GameManager;

class PlayerTextFinish : public platform::Component {
  public:
    /// The place.
    platform::Ref<platform::UiText> t_num;
    /// The nickname on that place.
    platform::Ref<platform::UiText> playerName;
    /// The line's background.
    platform::Ref<platform::UiImage> bg;
    /// The round manager, found by the name "GameManager".
    platform::Ref<GameManager> GM;

    /// Fills the line for place `leaderNum` (1 to 20); a place without a ranking slot leaves it
    /// as it is.
    void StartIt(int leaderNum);

    /// Background of the player's line (also a bot that shares the player's nickname).
    inline static const platform::Vec4 kPlayerColor{0.75f, 0.0f, 0.9f, 1.0f};
    /// Size of the player's line against the others.
    static constexpr float kPlayerScale = 1.1f;
};
