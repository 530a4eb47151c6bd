#pragma once
// The desktop audio backend: SDL2_mixer plays the game's clips, which are synthesised at start-up
// ("eat", "pickup", "kill", "levelup", "grass", "end", "skill", "click"; a soft blip for any other
// name). Without an audio device there is no backend and the game stays silent.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"

struct Mix_Chunk;

namespace platform {

class SdlMixerAudio : public AudioBackend {
  public:
    /// Opens the default audio device; null, with a log line, when there is none.
    static std::unique_ptr<SdlMixerAudio> open();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    /// Starts one play of `clip` at `volume` (0 to 1) over whatever is playing.
    void play(const std::string& clip, float volume) override;
    void setPaused(bool paused) override;
    /// Scales every play, 0 to 1.
    void setMasterVolume(float v) { master_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

  private:
    struct Clip {
        std::string name;
        Mix_Chunk* chunk = nullptr;
        float gain = 1.0f;  // so that loud and quiet clips sit together in the mix
    };
    SdlMixerAudio() = default;

    std::vector<Clip> clips_;
    Clip fallback_;
    float master_ = 0.8f;
    bool paused_ = false;
};

}  // namespace platform
