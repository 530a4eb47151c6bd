#include "platform/engine/engine.h"

#include "platform/analytics/queued_analytics.h"

namespace platform {

Engine::Engine(const EngineOptions& options) : options_(options) {
    const bool onDisk = !options.dataDir.empty() && ensureDataDir(options.dataDir);
    // A data folder that cannot be made saves nothing: its store then fails every write, rather
    // than keep them in memory for the run as if they were saved.
    settings_ = SettingsStore::open(options.dataDir.empty() ? ":memory:"
                                                            : options.dataDir + "/settings.db");
    world_ = std::make_unique<World>(options.seed);
    world_->setService<SettingsStore>(settings_.get());
    world_->setService<Input>(&input_);
    world_->addSystem(&input_);
    world_->setService<PhysicsWorld>(&physics_);
    world_->addSystem(&physics_);
    world_->setService<JavaBridge>(&bridge_);
    world_->addSystem(&bridge_);
    world_->setService<Downloads>(&downloads_);
    world_->addSystem(&downloads_);
    if (options.makeHost) host_ = options.makeHost(*world_, bridge_, options.host);
    if (host_) {
        bridge_.setRuntime(host_.get());
        if (auto* system = dynamic_cast<System*>(host_.get())) world_->addSystem(system);
    } else {
        recordingHost_ = std::make_unique<RecordingHost>(bridge_, options.host.noticeObject);
        recordingHost_->answer("getGGtype", options.host.adType);
        recordingHost_->answer("getLanguageType", options.host.languageType);
        bridge_.setRuntime(recordingHost_.get());
    }
    if (options.prepareWorld) options.prepareWorld(*world_);
    if (onDisk) setAnalytics(QueuedAnalytics::inDataDir(options.dataDir, options.analyticsUrl));
}

Engine::~Engine() {
    // Objects go first: their removal calls may still use the services.
    world_.reset();
}

void Engine::setAnalytics(std::unique_ptr<Analytics> a) {
    if (auto* old = dynamic_cast<System*>(analytics_.get())) world_->removeSystem(old);
    analytics_ = std::move(a);
    world_->setService<Analytics>(analytics_.get());
    if (auto* system = dynamic_cast<System*>(analytics_.get())) world_->addSystem(system);
}

void Engine::runFor(float seconds) {
    const int frames = static_cast<int>(seconds / options_.frameTime + 0.5f);
    for (int i = 0; i < frames; ++i)
        step();
}

}  // namespace platform
