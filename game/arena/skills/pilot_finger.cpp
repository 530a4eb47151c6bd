/*
 * Drives the pointer through Input and remembers each press, so that lift releases at exactly the
 * spot pressed.
 */
#include "game/arena/skills/pilot_finger.h"

bool PilotFinger::lift(platform::Input& input) {
    if (!down_) return false;
    input.setPointer(false, where_);
    down_ = false;
    return true;
}

bool PilotFinger::pressCentre(platform::Input& input, const platform::UiRect& rect) {
    if (input.pointerHeld()) {
        input.setPointer(false, input.pointerPosition());
        return false;
    }
    // The pointer works in screen coordinates, so the centre is converted from canvas units.
    where_ = input.canvasToScreen(rect.box().center());
    input.setPointer(true, where_);
    down_ = true;
    return true;
}
