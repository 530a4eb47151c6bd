#pragma once
// A headless engine with the ad manager and a loopback picture server, for the small ad and
// language components of the screens. Resets the run-wide statics those components keep.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/services/ads/guoneishow.h"
#include "game/services/ads/inert_enable.h"
#include "game/services/ads/native_selfad.h"
#include "game/services/ads/vivo_script.h"
#include "game/services/language/language_manager.h"
#include "platform/host/ad_pictures.h"
#include "platform/host/loopback_server.h"
#include "tests/game/ad_fixture.h"

namespace adtest {

class AdComponentsFixture : public ::testing::Test {
  protected:
    AdComponentsFixture()
        : pictures([this](const std::string& path) { return servePicture(path); }) {}

    void make(const AdSetup& s = {}) {
        platform::EngineOptions o;
        o.host.adType = s.hostAnswer;
        o.host.languageType = s.area == gnhw::EN ? 2 : 1;
        engine = std::make_unique<platform::Engine>(o);
        buildAdManager(engine->world(), s);
        engine->step();
    }
    platform::World& world() { return engine->world(); }
    ADManager& ads() { return *ADManager::instance(engine->world()); }
    platform::RecordingHost& host() { return *engine->recordingHost(); }
    void step() { engine->step(); }
    void run(float seconds) { engine->runFor(seconds); }

    /// Steps frames, serving pictures, until `done` holds; bounded so that a fault cannot hang.
    void pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            pictures.poll();
            engine->downloads().waitForActivity(2);
            pictures.poll();
            engine->step();
        }
    }
    /// Steps until no download is running.
    void settleDownloads() {
        step();
        pumpUntil([this] { return engine->downloads().active() == 0; });
        step();  // the routines see their finished downloads
    }

    /// A picture address of the test's server; "/w_h_n.png" serves a w × h picture.
    std::string picture(int w, int h, const char* ending = ".png") {
        return pictures.url("/" + std::to_string(w) + "_" + std::to_string(h) + "_" +
                            std::to_string(++pictureNumber) + ending);
    }

    /// A self-rendered ad: its object, the picture "bg" under it, "logo" and "adtext" under that.
    Native_Selfad& makeAd(const std::string& name, bool active = true) {
        auto scope = world().constructing();
        platform::GameObject& root = world().create(name);
        root.setActive(active);
        Native_Selfad& ad = root.add<Native_Selfad>();
        platform::GameObject& bg = world().create("bg", &root.transform());
        ad.bg = bg.add<platform::UiImage>().ref<platform::UiImage>();
        ad.logo = world()
                      .create("logo", &bg.transform())
                      .add<platform::UiImage>()
                      .ref<platform::UiImage>();
        ad.adtext = world()
                        .create("adtext", &bg.transform())
                        .add<platform::UiText>()
                        .ref<platform::UiText>();
        ad.id = name;
        return ad;
    }
    static bool shown(const Native_Selfad& ad) { return ad.bg->gameObject().activeSelf(); }

    platform::LoopbackServer::Response servePicture(const std::string& path) {
        served.push_back(path);
        platform::LoopbackServer::Response r;
        int w = 0, h = 0, n = 0;
        char ending[8] = {};
        if (std::sscanf(path.c_str(), "/%d_%d_%d.%3s", &w, &h, &n, ending) != 4 || w <= 0 ||
            h <= 0 || w > 512 || h > 512) {
            r.status = 404;
            return r;
        }
        const bool png = std::string(ending) == "png";
        r.body = platform::encodePicture(
            platform::drawAdPicture(n, w, h),
            png ? platform::PictureFormat::Png : platform::PictureFormat::Jpeg);
        return r;
    }

    platform::LogCapture logs;
    platform::LoopbackServer pictures;
    std::vector<std::string> served;
    int pictureNumber = 0;
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace adtest
