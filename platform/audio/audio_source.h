#pragma once
// A sound source that plays its clip on request. Clips are named; the audio backend synthesises
// them. Headless builds count the plays and make no sound.

#include <string>

#include "platform/core/component.h"

namespace platform {

/// Where plays go: the desktop mixer, or nothing headless.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void play(const std::string& clip, float volume) = 0;
    /// Holds every sound where it is (a full-screen host screen covers the game), or lets it go
    /// on; plays while held are dropped.
    virtual void setPaused(bool) {}
};

class AudioSource : public Component {
  public:
    AudioSource() = default;
    explicit AudioSource(std::string c) : clip(std::move(c)) {}
    std::string clip;
    float volume = 1.0f;

    /// Plays the clip once (overlapping plays mix).
    void play();
    /// Plays since creation; tests read it.
    int playCount() const { return plays_; }

  private:
    int plays_ = 0;
};

}  // namespace platform
