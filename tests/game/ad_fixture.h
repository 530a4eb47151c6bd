#pragma once
// A headless engine with an "ADManager" object laid out as the scenes lay it out, and a recording
// host that answers "getGGtype" with a chosen value.

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <string>

#include "game/services/ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace adtest {

struct AdSetup {
    gnhw area = gnhw::CN;
    int hostAnswer = 2;  // what the host answers to "getGGtype"
    bool placeholders = true;
    bool periodicInsert = true;
    /// The market picked on the command line, which replaces `area` when set.
    std::optional<gnhw> marketOverride;
};

/// Builds the manager's object tree: "Canvas_AD" with the splash "Image" and the "ADTest"
/// placeholders. Design-time values are set before the manager wakes.
inline platform::GameObject& buildAdManager(platform::World& w, const AdSetup& s) {
    auto scope = w.constructing();
    platform::GameObject& root = w.create("ADManager");
    ADManager& m = root.add<ADManager>();
    m.Locale_area = s.area;
    m.hasInsert_Seconds = s.periodicInsert;
    platform::GameObject& canvas = w.create("Canvas_AD", &root.transform());
    canvas.add<platform::Canvas>();
    w.create("Image", &canvas.transform()).add<platform::UiRect>();
    if (!s.placeholders) return root;
    platform::GameObject& test = w.create("ADTest", &canvas.transform());
    for (const char* name : {"native", "nativeImg", "InsertTest", "bannerTest", "videoTest",
                             "InsertVideo", "gameCenterDialog"}) {
        platform::UiRect& r = w.create(name, &test.transform()).add<platform::UiRect>();
        r.size = platform::Vec2(640.0f, 100.0f);
    }
    return root;
}

class AdFixture : public ::testing::Test {
  protected:
    void make(const AdSetup& s = {}) {
        platform::EngineOptions o;
        o.host.adType = s.hostAnswer;
        if (s.marketOverride)
            o.prepareWorld = [m = *s.marketOverride](platform::World& w) {
                ADManager::run(w).marketOverride = m;
            };
        engine = std::make_unique<platform::Engine>(o);
        scenes.add("Menu", [s](platform::World& w) { buildAdManager(w, s); });
        scenes.add("Other", [](platform::World& w) { w.create("Canvas"); });
        engine->world().setSceneRegistry(&scenes);
        engine->world().loadSceneNow("Menu");
    }
    ADManager& ads() { return *ADManager::instance(engine->world()); }
    platform::RecordingHost& host() { return *engine->recordingHost(); }
    void run(float seconds) { engine->runFor(seconds); }
    void step() { engine->step(); }
    /// The remaining seconds that the last cool-down refusal logged, or -1.
    float lastRefusal() const {
        const std::string marker = "==插屏间隔未到==";
        float left = -1.0f;
        for (const platform::LogLine& l : logs.lines())
            if (l.text.rfind(marker, 0) == 0) left = std::stof(l.text.substr(marker.size()));
        return left;
    }
    /// Texts of the toasts asked of the host, in order.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const platform::JavaCall& c : engine->recordingHost()->callsOf("androidToast"))
            out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }

    platform::LogCapture logs;
    platform::SceneRegistry scenes;
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace adtest
