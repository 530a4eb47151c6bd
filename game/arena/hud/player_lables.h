#pragma once
// The end panel's ranking: the player's place on the first line and the places below it, at
// most ten lines and never beyond the last place.

#include <vector>

#include "game/arena/hud/player_text_finish.h"
#include "platform/core/component.h"

class GameManager;

class PlayerLables : public platform::Component {
  public:
    /// The round manager, found by the name "GameManager".
    platform::Ref<GameManager> GM;
    /// The list's lines, top to bottom.
    std::vector<platform::Ref<PlayerTextFinish>> ptf;

    /// Starts a new round in the scene "Game".
    void B_Next();

  protected:
    void start() override;
};
