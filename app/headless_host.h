#pragma once
// What the recording host answers in headless runs, where nobody watches a video.

#include "platform/engine/engine.h"

/// Rewarded videos play out at once: watched to the end, or none to show when the engine's host
/// options say that videos fail. Does nothing with the desktop host.
void scriptHeadlessHost(platform::Engine& engine);
