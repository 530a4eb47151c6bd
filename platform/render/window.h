#pragma once
// The desktop window: an SDL2 window with a GL ES 3.0 (or GL 3.3 core) context, its events fed to
// the engine's input, frame pacing and screenshots. Only the desktop build has one.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class GlDriverWarmup;
class Input;
class SdlInput;

struct WindowOptions {
    std::string title = "Arena";
    int width = 1280;   // window pixels
    int height = 720;   // window pixels
    bool vsync = true;  // off for benchmarks, which time raw frames
    /// Frame rate cap used when the display does not pace swaps (no vsync), frames per second.
    int fallbackFps = 60;
    /// Called once the display has answered, before the window and its GL context are made
    /// (loading the GL driver takes most of the time of opening): the caller can start work that
    /// only makes sense with a display, to run beside that. Not called when there is no display.
    std::function<void()> displayFound;
};

class Window {
  public:
    /// Opens the window; null with `error` set when there is no display or no usable GL.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Starts looking for gamepads; those connected, and any plugged in later, reach the input
    /// from the next `pollEvents` on. Called once the first frame is on screen: the search for
    /// devices has no part in drawing it.
    void openGamepads();

    /// Feeds pending events to `input` (pointer, keys, text, window size). False once the user
    /// closed the window.
    bool pollEvents(Input& input);
    /// Keys pressed during the last `pollEvents` that the game itself does not use ("space") or
    /// that a viewer of a replay uses ("left", "right", "up", "down", "escape").
    std::vector<std::string> takeKeyPresses() { return std::move(keyPresses_); }
    /// Follows the input's state after a frame (text input on while an entry field has focus).
    void syncTextInput(const Input& input);

    /// Size of the GL drawable, pixels.
    Vec2 drawableSize() const;
    /// Whether swaps wait for the display's refresh.
    bool vsync() const { return vsync_; }
    /// The GL context's version line, for the log.
    const std::string& glVersion() const { return glVersion_; }

    /// Shows the frame drawn since the last call, then waits out the frame cap when swaps are not
    /// paced by the display.
    void present();
    /// Writes what has been drawn into the back buffer (call before `present`) as a PNG file.
    bool saveScreenshot(const std::string& path) const;

  private:
    struct Handles;
    Window();

    // Held until the first frame is shown: its shaders are compiled by then (see GlDriverWarmup).
    std::unique_ptr<GlDriverWarmup> driverWarmup_;
    bool driverWarmupReleased_ = false;  // by the first present, once
    std::unique_ptr<Handles> handles_;
    std::unique_ptr<SdlInput> input_;
    std::vector<std::string> keyPresses_;
    bool vsync_ = false;
    double capSeconds_ = 1.0 / 60.0;
    std::chrono::steady_clock::time_point lastPresent_;
    std::string glVersion_;
};

}  // namespace platform
