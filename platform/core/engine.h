#pragma once
// The engine as a whole: the world and the services it runs with. The executable, the tests and
// the simulator make one of these; game components reach the services through `World::service`.

#include <memory>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/settings_store.h"

namespace platform {

struct EngineOptions {
    std::uint64_t seed = 1;
    /// Path of the stored settings file; ":memory:" for a store that lives only as long as the run.
    std::string settingsPath = ":memory:";
    /// Fixed real time of one frame for headless runs, seconds.
    float frameTime = 1.0f / 60.0f;
};

class Engine {
public:
    explicit Engine(const EngineOptions& options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    Input& input() { return input_; }
    PhysicsWorld& physics() { return physics_; }
    SettingsStore& settings() { return *settings_; }
    /// Replaces the analytics sink (tests use a RecordingAnalytics).
    void setAnalytics(std::unique_ptr<Analytics> a);
    Analytics* analytics() { return analytics_.get(); }

    /// One headless frame of the fixed frame time.
    void step() { world_->step(options_.frameTime); }
    /// Steps until `seconds` of real time have passed.
    void runFor(float seconds);
    const EngineOptions& options() const { return options_; }

private:
    EngineOptions options_;
    std::unique_ptr<SettingsStore> settings_;
    Input input_;
    PhysicsWorld physics_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<World> world_;
};

}  // namespace platform
