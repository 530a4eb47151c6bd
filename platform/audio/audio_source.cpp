/*
 * Counts each play, even when the world offers no backend for it.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/world.h"

namespace platform {

void AudioSource::play() {
    ++plays_;
    if (AudioBackend* backend = world().service<AudioBackend>()) backend->play(clip, volume);
}

}  // namespace platform
