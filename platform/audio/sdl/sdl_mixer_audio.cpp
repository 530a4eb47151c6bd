#include "platform/audio/sdl/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace platform {

namespace {

constexpr int kRate = 22050;   // samples per second of the synthesised clips
constexpr int kChannels = 24;  // plays that can overlap
constexpr float kPi = 3.14159265f;

// SDL2_mixer is opened with the audio device, after the first frame, rather than linked: it
// brings a dozen decoder and synthesiser libraries that the window's start would load and
// relocate first.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct Mixer {
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadWAV_RW) loadWav;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_PlayChannelTimed) playChannel;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Pause) pause;
    decltype(&Mix_Resume) resume;
};

const Mixer* loadMixer() {
    const SharedLibrary lib(kMixerLibrary, "audio", LogLevel::Info);
    if (!lib) {
        log::info("audio", "no mixer ({}); the game runs silently", lib.error());
        return nullptr;
    }
    static Mixer m;
    const bool all =
        lib.resolve("Mix_OpenAudio", m.openAudio) && lib.resolve("Mix_CloseAudio", m.closeAudio) &&
        lib.resolve("Mix_AllocateChannels", m.allocateChannels) &&
        lib.resolve("Mix_LoadWAV_RW", m.loadWav) && lib.resolve("Mix_FreeChunk", m.freeChunk) &&
        lib.resolve("Mix_PlayChannelTimed", m.playChannel) && lib.resolve("Mix_Volume", m.volume) &&
        lib.resolve("Mix_HaltChannel", m.haltChannel) && lib.resolve("Mix_Pause", m.pause) &&
        lib.resolve("Mix_Resume", m.resume);
    return all ? &m : nullptr;
}

/// The mixer, opened on the first call; null when it is missing. A backend exists only once it
/// opened, so the backend's own calls find it there.
const Mixer* mixer() {
    static const Mixer* const m = loadMixer();
    return m;
}

enum class Wave { Sine, Square, Triangle, Noise };

/// Mono samples in [-1, 1] and a little noise source that repeats run to run.
struct Synth {
    std::vector<float> samples;
    std::uint32_t noiseState = 0x9E3779B9u;

    float noise() {
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        return float(noiseState) / 2147483648.0f - 1.0f;
    }

    /// Adds a note from `start` seconds lasting `length` seconds, its pitch gliding from `f0` to
    /// `f1` hertz, with a short attack and an exponential decay.
    void note(float start, float length, float f0, float f1, Wave wave, float amp,
              float decay = 6.0f, float attack = 0.005f) {
        const std::size_t first = std::size_t(start * kRate);
        const std::size_t count = std::size_t(length * kRate);
        if (samples.size() < first + count) samples.resize(first + count, 0.0f);
        float phase = 0.0f, low = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const float t = float(i) / kRate;
            const float f = f0 + (f1 - f0) * (t / length);
            phase += f / kRate;
            phase -= std::floor(phase);
            float v = 0.0f;
            switch (wave) {
                case Wave::Sine:
                    v = std::sin(2.0f * kPi * phase);
                    break;
                case Wave::Square:
                    v = std::tanh(4.0f * std::sin(2.0f * kPi * phase)) * 0.7f;
                    break;
                case Wave::Triangle:
                    v = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                    break;
                case Wave::Noise:
                    // Low-passed noise; the glide sets how dark it is.
                    low += (noise() - low) * std::clamp(f / kRate * 2.0f * kPi, 0.0f, 1.0f);
                    v = low * 2.0f;
                    break;
            }
            const float env = std::min(1.0f, t / attack) * std::exp(-decay * t) *
                              std::min(1.0f, (length - t) / 0.01f);
            samples[first + i] += v * env * amp;
        }
    }
};

std::vector<float> synthesise(const std::string& name) {
    Synth s;
    if (name == "eat") {
        s.note(0.00f, 0.07f, 320, 170, Wave::Square, 0.6f, 20);
        s.note(0.09f, 0.08f, 300, 150, Wave::Square, 0.55f, 20);
    } else if (name == "pickup") {
        s.note(0.0f, 0.14f, 700, 1400, Wave::Sine, 0.7f, 12);
        s.note(0.0f, 0.14f, 1400, 2800, Wave::Sine, 0.15f, 16);
    } else if (name == "kill") {
        s.note(0.0f, 0.18f, 2500, 600, Wave::Noise, 0.7f, 14);
        s.note(0.0f, 0.32f, 150, 55, Wave::Sine, 0.9f, 8);
    } else if (name == "levelup") {
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i)
            s.note(0.085f * i, i == 3 ? 0.4f : 0.12f, notes[i], notes[i], Wave::Triangle, 0.6f, 5);
    } else if (name == "grass") {
        s.note(0.0f, 0.12f, 1800, 1200, Wave::Noise, 0.35f, 10, 0.03f);
        s.note(0.1f, 0.16f, 1500, 900, Wave::Noise, 0.3f, 10, 0.03f);
    } else if (name == "end") {
        const float notes[] = {783.99f, 659.25f, 587.33f, 523.25f};
        for (int i = 0; i < 4; ++i)
            s.note(0.16f * i, i == 3 ? 0.7f : 0.2f, notes[i], notes[i], Wave::Triangle, 0.55f, 3);
        s.note(0.48f, 0.7f, 261.63f, 261.63f, Wave::Sine, 0.35f, 3);
    } else if (name == "skill") {
        s.note(0.0f, 0.3f, 880, 880, Wave::Sine, 0.5f, 7);
        s.note(0.06f, 0.3f, 1318.5f, 1318.5f, Wave::Sine, 0.4f, 7);
        s.note(0.12f, 0.3f, 1760, 1760, Wave::Sine, 0.25f, 9);
    } else if (name == "click") {
        s.note(0.0f, 0.03f, 1500, 1100, Wave::Sine, 0.6f, 60, 0.001f);
    } else {
        s.note(0.0f, 0.09f, 620, 560, Wave::Sine, 0.5f, 18);
    }
    return s.samples;
}

/// A mono 16-bit WAV file in memory, which the mixer converts to the device's format on load.
std::vector<std::uint8_t> wavFile(const std::vector<float>& samples) {
    const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out(44 + bytes);
    std::size_t at = 0;
    auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            out[at++] = std::uint8_t(v >> (8 * i));
    };
    auto tag = [&](const char(&t)[5]) {
        for (int i = 0; i < 4; ++i)
            out[at++] = std::uint8_t(t[i]);
    };
    tag("RIFF");
    put(36 + bytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(bytes, 4);
    for (float v : samples)
        put(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))), 2);
    return out;
}

Mix_Chunk* load(const std::string& name) {
    const std::vector<std::uint8_t> wav = wavFile(synthesise(name));
    return mixer()->loadWav(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
}

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info("audio", "no audio ({}); the game runs silently", SDL_GetError());
        return nullptr;
    }
    const Mixer* mix = mixer();
    if (!mix) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::info("audio", "no audio device ({}); the game runs silently", Mix_GetError());
        // SDL's audio stays up, idle: quitting it waits for its device watcher (ALSA's polls
        // every 100 ms), and this runs on the frame loop's thread right after the first frame.
        return nullptr;
    }
    mix->allocateChannels(kChannels);
    std::unique_ptr<SdlMixerAudio> a(new SdlMixerAudio());
    const std::pair<const char*, float> clips[] = {
        {"eat", 0.7f},   {"pickup", 0.55f}, {"kill", 0.9f},  {"levelup", 0.8f},
        {"grass", 0.5f}, {"end", 0.8f},     {"skill", 0.7f}, {"click", 0.6f}};
    for (const auto& [name, gain] : clips) {
        if (Mix_Chunk* c = load(name))
            a->clips_.push_back({name, c, gain});
        else
            log::warn("audio", "clip {} not made: {}", name, Mix_GetError());
    }
    a->fallback_ = {"", load(""), 0.5f};
    return a;
}

SdlMixerAudio::~SdlMixerAudio() {
    const Mixer& mix = *mixer();
    mix.haltChannel(-1);
    for (Clip& c : clips_)
        mix.freeChunk(c.chunk);
    if (fallback_.chunk) mix.freeChunk(fallback_.chunk);
    mix.closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused)
        mixer()->pause(-1);
    else
        mixer()->resume(-1);
}

void SdlMixerAudio::play(const std::string& clip, float volume) {
    if (paused_) return;
    const Clip* c = &fallback_;
    for (const Clip& k : clips_)
        if (k.name == clip) c = &k;
    if (!c->chunk) return;
    const int channel = mixer()->playChannel(-1, c->chunk, 0, -1);
    if (channel < 0) return;  // every channel busy: this play is dropped
    const float v = std::clamp(volume, 0.0f, 1.0f) * c->gain * master_;
    mixer()->volume(channel, int(std::lround(v * MIX_MAX_VOLUME)));
}

}  // namespace platform
