#pragma once
// The desktop input backend: SDL events (mouse, first touch, keyboard, gamepad, text entry) turned
// into the engine's raw input state. Only the window uses it.

#include <SDL.h>

#include <vector>

#include "platform/core/math.h"

namespace platform {

class Input;

class SdlInput {
  public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Takes one event. False when it asks the program to quit.
    bool handle(const SDL_Event& e, Input& input);
    /// After a frame's events: hands the pointer and the steering axes to `input`.
    void flush(Input& input);

  private:
    void setKey(SDL_Keycode key, bool down, Input& input);
    Vec2 steeringAxes() const;

    bool mouseHeld_ = false;
    Vec2 mouse_{0.0f};
    bool touchHeld_ = false;
    SDL_FingerID finger_ = 0;
    Vec2 touch_{0.0f};
    // A press and its release inside one frame's events: the release waits a frame, so the game
    // still sees the press.
    bool pressedThisFrame_ = false;
    bool releaseNextFrame_ = false;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    bool padLeft_ = false, padRight_ = false, padUp_ = false, padDown_ = false;
    Vec2 stick_{0.0f};
    std::vector<SDL_GameController*> pads_;
};

}  // namespace platform
