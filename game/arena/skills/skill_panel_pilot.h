#pragma once
// Answers open skill choice panels the way a finger does, for headless rounds and the autopilot:
// it puts the pointer down on a skill button of the topmost open panel and lifts it on the next
// frame, so the press goes through the same UI path as a player's.

#include "game/arena/skills/pilot_finger.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

class SkillPanelPilot {
  public:
    /// Which slot of a panel to press, 0 to 2; an empty slot falls back to the next filled one.
    int slot = 0;

    /// Feeds the pointer for the coming frame; call once before each frame, before any other
    /// feeding of the pointer. True while it drives the pointer: leave the pointer alone then.
    bool drive(platform::World& world, platform::Input& input);

    /// Presses made so far.
    int presses() const { return presses_; }

  private:
    PilotFinger finger_;
    int presses_ = 0;
    // The screen UI root found last; asked for every frame, so it is looked up again only once
    // it is gone, switched off or renamed.
    platform::Ref<platform::GameObject> canvas_;
};
