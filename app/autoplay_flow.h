#pragma once
// The autopilot's whole game in a window: it leaves the start-up screen, presses PLAY in the menu,
// plays the round, answers the skill choices, closes interstitials and the round's popups and takes
// the end panel's home button, round after round, with the presses a finger would make. Everything
// goes through the screen UI, frame by frame, so that a watcher sees what a player would see.

#include "game/arena/skills/pilot_finger.h"
#include "game/arena/skills/skill_panel_pilot.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace platform {
class DesktopHost;
}
class Autopilot;
class MenuControl;

class AutoplayFlow {
  public:
    /// Real seconds the end panel stays up before its button is pressed, so that it can be read.
    double endPanelSeconds = 2.0;
    /// Real seconds an in-round popup (start, ten left, four left) stays up before its button is
    /// pressed, as long as a player takes to read it.
    double popupSeconds = 1.0;

    /// Feeds the pointer for the coming frame; call once before each frame, after the window's
    /// own events. `host` is the desktop host whose screens the flow closes (may be null).
    void drive(platform::World& world, platform::Input& input, platform::DesktopHost* host);

    /// Rounds whose end panel it has left.
    int roundsPlayed() const { return rounds_; }

  private:
    // Puts the pointer down on `element` when a press there reaches it (after lifting a pointer
    // still down); it lifts next frame. True when the press reaches the element.
    bool press(platform::World& world, platform::Input& input, platform::GameObject& element);
    // Closes an in-round popup once it has been up `popupSeconds`, the round's autopilot lifting
    // its finger off the stick meanwhile.
    void closePopup(platform::World& world, platform::Input& input);

    SkillPanelPilot skills_;
    PilotFinger finger_;
    double endSeenAt_ = -1.0;    // real time the end panel was first seen, or -1
    double popupSeenAt_ = -1.0;  // real time the open popup was first seen, or -1
    // The round's popups and autopilot, found once a round rather than by a search every frame.
    platform::Ref<MenuControl> menu_;
    platform::Ref<Autopilot> pilot_;
    int rounds_ = 0;
};
