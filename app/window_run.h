#pragma once
// The windowed game: the run loop of the desktop build.

#include <cstdint>
#include <optional>
#include <string>

#include "game/common/replay_file.h"
#include "platform/engine/engine.h"

struct WindowRunOptions {
    std::string scene;       // empty: the start-up scene
    long frames = 0;         // stop after this many frames; 0: no limit
    double seconds = 0.0;    // stop after this many seconds of real time; 0: no limit
    std::string screenshot;  // PNG of the last frame, written before exit
    bool autoplay = false;   // the autopilot steers the player's creature
    /// Set: the scene opens after the start-up scene (as in play), and this popup of it opens
    /// once the scene runs ("none": no popup; see screen_stager.h).
    std::string popup;
    int width = 1280;  // window pixels
    int height = 720;
    /// Seed, data folder and host of the game.
    platform::EngineOptions engine;
    /// A recorded round to play instead of the game (not owned).
    const Replay* replay = nullptr;
    /// The engine, the first scene and its texts are made on a second thread while the window
    /// opens. Off for a host that must be made on the thread that runs the frames (the Java
    /// runtime).
    bool prepareBesideWindow = true;
};

/// Opens the window and plays until it is closed or a limit is reached. Returns the exit code, or
/// nothing when no window can open (no display): the caller then runs headless.
std::optional<int> runInWindow(const WindowRunOptions& options);
