#pragma once
// A headless engine with a recording analytics SDK and a scene registry of its own, so a test
// loads the real scenes it is about and empty stand-ins for every scene it only leaves for.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"

namespace testing_game {

class GameFixture : public ::testing::Test {
  protected:
    GameFixture() {
        engine.setAnalytics(std::make_unique<platform::RecordingAnalytics>());
        world().setSceneRegistry(&registry);
    }

    platform::World& world() { return engine.world(); }
    platform::SettingsStore& settings() { return engine.settings(); }
    platform::RecordingAnalytics& analytics() {
        return *static_cast<platform::RecordingAnalytics*>(engine.analytics());
    }

    /// Registers an empty scene that only counts how often it was built.
    void addStub(const std::string& name) {
        registry.add(name, [this, name](platform::World& w) {
            ++builds[name];
            w.create(name + "Stub");
        });
    }
    void addScene(const std::string& name, platform::SceneBuilder builder) {
        registry.add(name, [this, name, builder](platform::World& w) {
            ++builds[name];
            builder(w);
        });
    }

    /// Runs whole frames of the fixed frame time.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }

    platform::Engine engine;
    platform::SceneRegistry registry;
    std::map<std::string, int> builds;
};

}  // namespace testing_game
