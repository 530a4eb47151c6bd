#pragma once
// The skill choice panel: freezes the round, shows three skill buttons drawn for the player's
// creature and closes when one is pressed. The skill manager copies it under the canvas at each
// of the player's level-ups; the hierarchy is panel -> slot (sk1, sk2, sk3) -> button.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

class GameManager;
class SkillManager;

class SelectSkills : public platform::Component {
  public:
    /// The three slots; each takes the button of one offered skill.
    platform::Ref<platform::GameObject> sk1;
    platform::Ref<platform::GameObject> sk2;
    platform::Ref<platform::GameObject> sk3;
    /// The offer shown: the skill ids of slots 1, 2 and 3.
    platform::Vec3 skills3{-1.0f};
    /// The arena's round manager, found at start.
    platform::Ref<GameManager> GM;

    /// Closes the panel and lets the round run again at time scale 1.
    void B_Selected();
    /// Whether a press has already closed the panel (it goes at the end of the frame).
    bool closed() const { return closed_; }

    /// Where the panel sits: this many reference units below the centre of the screen.
    static constexpr float kBelowCentre = 300.0f;

  protected:
    void start() override;
    void update() override;

  private:
    // Puts the button of skill `k` into `slot`; false when the id has no button.
    bool placeButton(const SkillManager& sm, platform::GameObject* slot, int k);
    // Removes the panel; with `restoreTime` the round runs again at time scale 1.
    void close(bool restoreTime);

    bool closed_ = false;
    bool froze_ = false;  // this panel stopped the game's time when it opened
};
