#pragma once
// Every screen a player reaches (a scene, or a scene with one of its popups open), staged in a
// headless engine as `arena --headless --popup` stages it, in either market and at any window
// size.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screen_stager.h"
#include "game/services/ads/ad_manager.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"

struct StagedScreen {
    std::string scene;
    std::string popup;  // "none": the scene as it opens
};

inline std::vector<StagedScreen> everyScreen() {
    std::vector<StagedScreen> out;
    for (const std::string& scene : screenScenes()) {
        out.push_back({scene, "none"});
        for (const std::string& popup : popupNames())
            if (popupFits(scene, popup)) out.push_back({scene, popup});
    }
    return out;
}

class StagedScreenTest : public ::testing::Test {
  protected:
    /// The engine with the screen open; null when the screen does not exist in that market (the
    /// game centre only exists in the domestic one).
    std::unique_ptr<platform::Engine> stage(gnhw market, const StagedScreen& s,
                                            platform::Vec2 window = {1280.0f, 720.0f}) {
        platform::EngineOptions o;
        o.prepareWorld = [market](platform::World& w) {
            ADManager::run(w).marketOverride = market;
        };
        o.host.languageType = market == gnhw::CN ? 1 : 2;
        auto engine = std::make_unique<platform::Engine>(o);
        engine->input().setScreenSize(window);
        EXPECT_TRUE(openScene(engine->world(), s.scene)) << s.scene;
        for (int i = 0; i < 30; ++i)
            engine->step();
        if (s.popup != "none") {
            std::string why;
            if (!openPopup(engine->world(), s.popup, &why)) {
                EXPECT_TRUE(s.popup == "GameCentre" && market == gnhw::EN)
                    << s.scene << " " << s.popup << ": " << why;
                return nullptr;
            }
            engine->step();
            engine->step();
        }
        return engine;
    }
};
