/*
 * Binds the settings store, input and physics to one new world as its services, then advances that
 * world in whole frames of fixed length.
 */
#include "platform/core/engine.h"

namespace platform {

Engine::Engine(const EngineOptions& options) : options_(options) {
    settings_ = SettingsStore::open(options.settingsPath);
    world_ = std::make_unique<World>(options.seed);
    world_->setService<SettingsStore>(settings_.get());
    world_->setService<Input>(&input_);
    world_->addSystem(&input_);
    world_->setService<PhysicsWorld>(&physics_);
    world_->addSystem(&physics_);
}

Engine::~Engine() {
    // Objects go first: their removal calls may still use the services.
    world_.reset();
}

void Engine::setAnalytics(std::unique_ptr<Analytics> a) {
    analytics_ = std::move(a);
    world_->setService<Analytics>(analytics_.get());
}

void Engine::runFor(float seconds) {
    // Rounds to the nearest whole frame: with a frameTime of 0.25, 1.1 seconds gives 4 steps and
    // 0.1 seconds none.
    const int frames = static_cast<int>(seconds / options_.frameTime + 0.5f);
    for (int i = 0; i < frames; ++i) step();
}

}  // namespace platform
