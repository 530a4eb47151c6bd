#pragma once
// A headless engine with a live ad manager (domestic, ads on, no interstitial cool-down) that
// survives scene changes, a scene registry of the test's own with a stand-in "Menu", and presses
// through the real pointer path.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/headless_round.h"
#include "game/common/settings_keys.h"
#include "platform/engine/engine.h"
#include "tests/game/ad_fixture.h"

class ScreenFixture : public ::testing::Test {
  protected:
    /// `hostAds` is what the host answers to "getGGtype": 4 has no cool-down, 0 is ads off.
    void make(int hostAds = 4) {
        platform::EngineOptions o;
        o.host.adType = hostAds;
        engine = std::make_unique<platform::Engine>(o);
        world().setSceneRegistry(&registry);
        registry.add("Menu", [this](platform::World& w) {
            ++menuLoads;
            w.create("MenuStub");
        });
        adtest::buildAdManager(world(),
                               {.area = gnhw::CN, .hostAnswer = hostAds, .periodicInsert = false});
        step();
        host().clear();
    }
    /// Registers `builder` under `name` and loads it at once.
    void open(const std::string& name, platform::SceneBuilder builder) {
        registry.add(name, std::move(builder));
        ASSERT_TRUE(world().loadSceneNow(name));
    }

    platform::World& world() { return engine->world(); }
    platform::SettingsStore& store() { return engine->settings(); }
    platform::RecordingHost& host() { return *engine->recordingHost(); }
    ADManager& ads() { return *ADManager::instance(engine->world()); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine->step();
    }
    void run(float seconds) { engine->runFor(seconds); }
    /// The element of this name, inactive ones included; inside `scope` when given.
    platform::GameObject& element(const std::string& name, platform::GameObject* scope = nullptr) {
        if (scope)
            if (platform::GameObject* g = scope->findDescendant(name)) return *g;
        if (!scope)
            for (const auto& o : world().objects())
                if (o->name() == name) return *o;
        ADD_FAILURE() << "no element " << name;
        return *world().objects().front();
    }
    /// A press of a finger on the element's centre: down one frame, up the next.
    void press(platform::GameObject& button) {
        EXPECT_TRUE(pressOnScreen(*engine, button)) << button.name() << " is not on screen";
    }
    int inserts() { return host().count("showInsert"); }
    int gold() { return store().getInt(keys::kGold); }

    platform::SceneRegistry registry;
    std::unique_ptr<platform::Engine> engine;
    int menuLoads = 0;
};
