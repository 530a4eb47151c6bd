#pragma once
// The player's input: the primary pointer (left mouse button or first touch), keyboard and gamepad
// axes, and the dispatch of presses to the screen UI before the world sees them.
// Backends (the SDL window, tests, the autopilot) feed raw state; the edges are derived once per
// frame at the start of the frame.

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class Canvas;
class UiButton;
class UiInputField;

/// The raw input of one frame as it reaches the game: what a backend, a test or the autopilot
/// fed since the last frame, and this frame's real time. Recording it frame by frame is enough to
/// play the frames again: the joystick, the buttons and the pause key all derive from it.
struct InputFrame {
    float dt = 0.0f;  // real seconds of the frame, capped
    bool held = false;
    Vec2 position{0.0f};
    Vec2 keyAxes{0.0f};
    bool escape = false;
    Vec2 screenSize{1280.0f, 720.0f};
};

/// Sees each frame's raw input before the game does, and may replace it (a replay feeds its
/// recorded frames in place of the live ones).
class InputTap {
  public:
    virtual ~InputTap() = default;
    virtual void inputFrame(World& world, InputFrame& frame) = 0;
};

class Input : public System {
  public:
    /// At most one tap; null removes it. Not owned.
    void setTap(InputTap* tap) { tap_ = tap; }
    InputTap* tap() const { return tap_; }
    /// The pointer's state as the last frame left it: a replay starts from the same edges.
    void restorePointerState(bool held, bool overUi) {
        held_ = held;
        pressOnUi_ = overUi;
    }

    // --- fed by a backend, a test or the autopilot
    // --------------------------------------------------
    /// The pointer's raw state: held or not, and where (window pixels, origin top left).
    void setPointer(bool held, Vec2 position);
    /// The raw state as last fed, before this frame's edges are derived from it.
    bool fedPointerHeld() const { return rawHeld_; }
    Vec2 fedPointerPosition() const { return rawPosition_; }
    /// Keyboard or gamepad deflection, each axis in [-1, 1]; counts as a held pointer for steering.
    void setKeyAxes(Vec2 axes) { keyAxes_ = axes; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    /// Typed text and editing keys for the focused input field.
    void typeText(const std::string& utf8) { typed_ += utf8; }
    void pressBackspace() { ++backspaces_; }
    void pressEnter() { enter_ = true; }
    void pressEscape() { escape_ = true; }

    // --- read by the game
    // ----------------------------------------------------------------------------
    bool pointerDown() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }
    Vec2 pointerPosition() const { return position_; }
    Vec2 screenSize() const { return screenSize_; }
    Vec2 keyAxes() const { return keyAxes_; }
    bool escapePressed() const { return escapeFrame_; }
    /// The current press began on a screen UI element that takes presses (it must not steer).
    bool pointerOverUi() const { return pressOnUi_; }
    /// The entry field that takes typing, or null (the desktop turns text input on while set).
    UiInputField* focusedField() const;
    /// The topmost screen UI element that takes presses at a screen position, or null.
    GameObject* uiHitAt(World& world, Vec2 screen) const;

    /// Window pixels to canvas reference units (the canvas is scaled to fit and letterboxed).
    Vec2 screenToCanvas(Vec2 screen, Vec2 reference = {1280.0f, 720.0f}) const;
    Vec2 canvasToScreen(Vec2 canvas, Vec2 reference = {1280.0f, 720.0f}) const;
    /// The scale from reference units to pixels.
    float canvasScale(Vec2 reference = {1280.0f, 720.0f}) const;

    void beginFrame(World& world) override;

    /// Canvases switched on, in creation order (they register themselves).
    const std::vector<Canvas*>& liveCanvases() const { return canvases_; }
    void canvasEnabled(Canvas& c);
    void canvasDisabled(Canvas& c);

  private:
    void dispatchPress(World& world);
    void dispatchRelease(World& world);
    void updateHover(World& world);

    InputTap* tap_ = nullptr;
    bool rawHeld_ = false;
    Vec2 rawPosition_{0.0f};
    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
    Vec2 position_{0.0f};
    Vec2 screenSize_{1280.0f, 720.0f};
    Vec2 keyAxes_{0.0f};
    bool pressOnUi_ = false;
    Ref<UiButton> pressedButton_;
    Ref<UiButton> hoveredButton_;
    Vec2 hoverPosition_{-1.0f};  // where the hover was last worked out
    std::vector<Canvas*> canvases_;
    Ref<UiInputField> focusedField_;
    std::string typed_;
    int backspaces_ = 0;
    bool enter_ = false;
    bool escape_ = false;
    bool escapeFrame_ = false;
};

/// Screen UI elements in drawing order (first drawn first), for hit tests and the renderer.
std::vector<GameObject*> uiDrawOrder(World& world);

}  // namespace platform
