/*
 * Turns SDL events into the raw state that Input derives its edges from. Each event goes through
 * `handle`, which either updates the mouse, touch, key, pad and stick state kept here or passes
 * typing, editing keys, escape and window size straight to Input. Once the frame's events are in,
 * `flush` hands over one pointer and one steering vector. That order matters: a press and release
 * between two flushes is stretched so that one flush still reports the pointer as held.
 */
#include "platform/input/sdl/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace platform {

namespace {
constexpr float kStickDeadZone = 0.2f;  // fraction of full deflection ignored around the centre

// Cuts out the dead zone and stretches the rest back to the full range, so the value grows from 0
// at its edge instead of jumping to 0.2. For example, raw 16384 is about 0.5 and gives (0.5 - 0.2)
// / 0.8 = 0.375. The clamp is for -32768, which would land just below -1.
float stickValue(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < kStickDeadZone) return 0.0f;
    return (v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone);
}
}  // namespace

// Pads unplugged earlier have already been closed and taken out of the list, so no pad is closed
// twice.
SdlInput::~SdlInput() {
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
}

void SdlInput::setKey(SDL_Keycode key, bool down, Input& input) {
    // While a text field has focus, letters are typing, not steering.
    const bool typing = input.focusedField() != nullptr;
    switch (key) {
        case SDLK_LEFT:
            left_ = down;
            break;
        case SDLK_RIGHT:
            right_ = down;
            break;
        case SDLK_UP:
            up_ = down;
            break;
        case SDLK_DOWN:
            down_ = down;
            break;
        case SDLK_a:
            // Only the press depends on typing. A release clears the flag either way, so a letter
            // held while a field gains focus does not keep steering after it is let go.
            left_ = down && !typing;
            break;
        case SDLK_d:
            right_ = down && !typing;
            break;
        case SDLK_w:
            up_ = down && !typing;
            break;
        case SDLK_s:
            down_ = down && !typing;
            break;
        default:
            break;
    }
}

bool SdlInput::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            // SDL sends this for resizes by the user and by the program alike; data1 and data2 are
            // the new width and height.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                input.setScreenSize(Vec2(e.window.data1, e.window.data2));
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under this id. They are skipped because the
            // finger cases below handle touches, and one touch would otherwise drive both
            // pointers.
            if (e.motion.which != SDL_TOUCH_MOUSEID) mouse_ = Vec2(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouse_ = Vec2(e.button.x, e.button.y);
                mouseHeld_ = true;
                pressedThisFrame_ = true;
                // Pressing again before the flush drops the pending release: down, up, down in one
                // frame stays held.
                releaseNextFrame_ = false;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouse_ = Vec2(e.button.x, e.button.y);
                // Clearing the flag now would hide the click from the next flush. Down and up in
                // one frame give held at this flush and not held at the following one.
                if (pressedThisFrame_)
                    releaseNextFrame_ = true;
                else
                    mouseHeld_ = false;
            }
            break;
        case SDL_FINGERDOWN:
            // The first finger down owns the pointer until it lifts; others are ignored, and so
            // are their moves and releases.
            if (!touchHeld_) {
                touchHeld_ = true;
                finger_ = e.tfinger.fingerId;
                // SDL gives finger positions as fractions of the window: (0.5, 0.25) at 1280 by
                // 720 becomes pixel (640, 180).
                touch_ = Vec2(e.tfinger.x, e.tfinger.y) * input.screenSize();
                pressedThisFrame_ = true;
                releaseNextFrame_ = false;
            }
            break;
        case SDL_FINGERMOTION:
            if (touchHeld_ && e.tfinger.fingerId == finger_)
                touch_ = Vec2(e.tfinger.x, e.tfinger.y) * input.screenSize();
            break;
        case SDL_FINGERUP:
            if (touchHeld_ && e.tfinger.fingerId == finger_) {
                touch_ = Vec2(e.tfinger.x, e.tfinger.y) * input.screenSize();
                if (pressedThisFrame_)
                    releaseNextFrame_ = true;
                else
                    touchHeld_ = false;
            }
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                    input.pressEscape();
                    break;
                case SDLK_BACKSPACE:
                    input.pressBackspace();
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    input.pressEnter();
                    break;
                default:
                    // Key repeat is dropped for steering only, so holding backspace goes on
                    // deleting.
                    if (!e.key.repeat) setKey(e.key.keysym.sym, true, input);
            }
            break;
        case SDL_KEYUP:
            setKey(e.key.keysym.sym, false, input);
            break;
        case SDL_TEXTINPUT:
            input.typeText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while the removal event carries an instance id,
            // hence the lookup through the joystick below. A pad that fails to open is not stored.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it) {
                SDL_Joystick* j = SDL_GameControllerGetJoystick(*it);
                if (SDL_JoystickInstanceID(j) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads_.erase(it);
                    // Erasing invalidates the iterator, so the loop has to end here.
                    break;
                }
            }
            // An unplugged pad sends no event that centres its stick, so a held deflection would
            // steer on for good.
            if (pads_.empty()) stick_ = Vec2(0.0f);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = stickValue(e.caxis.value);
            // SDL's stick axis grows downwards; the sign is turned so that up is positive, as it
            // is for the keys.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -stickValue(e.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    padLeft_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    padRight_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    padUp_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    padDown_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_BACK:
                    if (down) input.pressEscape();
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return true;
}

// Keys and the d-pad win over the stick unless they cancel out, as left with right does. Longer
// vectors are cut to length 1, so a diagonal is no faster: (1, 1) becomes about (0.71, 0.71),
// while a half-tilted stick keeps its value.
Vec2 SdlInput::steeringAxes() const {
    Vec2 keys{0.0f};
    keys.x = float(right_ || padRight_) - float(left_ || padLeft_);
    keys.y = float(up_ || padUp_) - float(down_ || padDown_);
    Vec2 axes = keys != Vec2(0.0f) ? keys : stick_;
    const float len = glm::length(axes);
    return len > 1.0f ? axes / len : axes;
}

// A held touch takes precedence over the mouse. The postponed release is applied only after the
// pointer has been handed over, which is what lets the press be seen once.
void SdlInput::flush(Input& input) {
    const bool held = mouseHeld_ || touchHeld_;
    input.setPointer(held, touchHeld_ ? touch_ : mouse_);
    input.setKeyAxes(steeringAxes());
    pressedThisFrame_ = false;
    if (releaseNextFrame_) {
        releaseNextFrame_ = false;
        mouseHeld_ = false;
        touchHeld_ = false;
    }
}

}  // namespace platform
