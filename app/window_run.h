#pragma once
// The windowed game: the run loop of the desktop build.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct WindowRunOptions {
    std::string scene;  // empty: the default scene
    std::uint64_t seed = 1;
    long frames = 0;         // stop after this many frames; 0: no limit
    double seconds = 0.0;    // stop after this many seconds of real time; 0: no limit
    std::string screenshot;  // PNG of the last frame, written before exit
    std::string dataDir;     // folder of the stored settings; empty: $XDG_DATA_HOME/arena
};

/// Opens the window and plays until it is closed or a limit is reached. Returns the exit code, or
/// nothing when no window can open (no display): the caller then runs headless.
std::optional<int> runInWindow(const WindowRunOptions& options);

}  // namespace app
