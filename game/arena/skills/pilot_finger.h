#pragma once
// The pilots' finger: a press is the pointer going down on a control's centre in one frame and
// coming up at the same place in the next, as a player's tap does. A pointer that is still down
// (steering, or another pilot's press) must come up first, or no new press begins.

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/ui/ui_rect.h"

class PilotFinger {
  public:
    /// Lifts the finger where it went down, when it is down; true when it lifted (that release
    /// over the control is the press).
    bool lift(platform::Input& input);
    /// Puts the finger down on the centre of `rect`. A pointer still held lifts first, in place,
    /// and the press waits for a later frame: false then, true when the finger went down.
    bool pressCentre(platform::Input& input, const platform::UiRect& rect);

  private:
    bool down_ = false;
    platform::Vec2 where_{0.0f};
};
