// The ad manager against the desktop host: what a desktop player sees and what the game gets.
#include <gtest/gtest.h>

#include "platform/host/desktop_host.h"
#include "platform/ui/ui_button.h"
#include "tests/game/ad_fixture.h"

using namespace adtest;

namespace {

// Runs the ad manager on a DesktopHost and checks both what that host displays and which callbacks
// reach the game. Each test calls make first, because ads and host both read from the engine it
// builds; a second make in the same test replaces that engine together with its world and manager.
// Tests then issue a request, advance frames with step or runFor, and read the host again.
class AdDesktop : public ::testing::Test {
  protected:
    void make(gnhw area, platform::HostOptions options = {}) {
        platform::EngineOptions o;
        o.makeHost = platform::DesktopHost::factory();
        o.host = std::move(options);
        engine = std::make_unique<platform::Engine>(o);
        buildAdManager(engine->world(), {.area = area});
        engine->step();
    }
    ADManager& ads() { return *ADManager::instance(engine->world()); }
    platform::DesktopHost& host() { return *engine->hostAs<platform::DesktopHost>(); }
    platform::LogCapture logs;
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace

TEST_F(AdDesktop, AWatchedVideoPaysTheRewardAndToastsIt) {
    make(gnhw::EN);
    int rewards = 0;
    ads().showVideo([&] { ++rewards; });
    EXPECT_TRUE(host().videoPlaying());
    engine->step();
    EXPECT_EQ(host().toast(), "Watch the full video for a reward");
    // After 4 s nothing is paid; 1.1 s more brings the reward, so the video must run to its end
    // first.
    engine->runFor(4.0f);
    EXPECT_EQ(rewards, 0);
    engine->runFor(1.1f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(host().toast(), "Reward for success");
}

TEST_F(AdDesktop, ClosingTheVideoRunsTheFailureAction) {
    make(gnhw::CN);
    int rewards = 0, failures = 0;
    ads().showVideo([&] { ++rewards; }, [&] { ++failures; });
    engine->runFor(1.0f);
    host().overlay().videoClose->click();
    // Six seconds outlasts the whole video of the reward test, so a late reward or a second
    // failure would show up in the counts.
    engine->runFor(6.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(host().toast(), "");  // gone after its two seconds
    EXPECT_TRUE(logs.contains("==onVideoClose=="));
}

TEST_F(AdDesktop, NoVideoAvailableFailsWithItsToast) {
    make(gnhw::CN, {.videosFail = true});
    int failures = 0;
    ads().showVideo({}, [&] { ++failures; });
    engine->step();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(host().toast(), "暂时无广告");
}

TEST_F(AdDesktop, TheHostAdSwitchDecidesDomesticAds) {
    make(gnhw::CN, {.adType = 0});
    EXPECT_EQ(ads().ggtype, 0);
    EXPECT_FALSE(host().bannerShown());
    ads().showInsertDelay(0.5f);
    // Waiting 1 s for a 0.5 s delay means a missing interstitial was refused and is not merely
    // pending.
    engine->runFor(1.0f);
    EXPECT_FALSE(host().interstitialShown());
    make(gnhw::CN, {.adType = 2});
    EXPECT_TRUE(host().bannerShown());
    ads().showInsertDelay(0.5f);
    engine->runFor(1.0f);
    EXPECT_TRUE(host().interstitialShown());
}

TEST_F(AdDesktop, TheGameCentreDialogConfirmsTheEntry) {
    make(gnhw::CN);
    int entered = 0;
    ads().enterVivoGameCenter([&] { ++entered; });
    ASSERT_TRUE(host().dialogOpen());
    host().overlay().dialogConfirm->click();
    engine->step();
    EXPECT_EQ(entered, 1);
}
