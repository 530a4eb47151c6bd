// The ad manager's start-up, market mode and interstitial pacing on real time.
#include <gtest/gtest.h>

#include "tests/game/ad_fixture.h"

using namespace adtest;
using platform::JavaTarget;

namespace {
// Pins down the ad manager's timing by running the engine to just before and just after each
// deadline and counting the host calls made. Start-up settles the market mode, the ad switch and
// the cool-down length; later requests are then accepted or refused against that shared cool-down.
// Delayed attempts, periodic interstitials and banner refreshes feed the same manager, so the
// counts include calls the test did not make itself. The log capture belongs to the fixture and
// outlives a second make, so tests that rebuild the engine clear it where old lines would mislead.
class AdPacing : public AdFixture {};
}  // namespace

TEST_F(AdPacing, OverseasBuildHasGgtypeThreeWhateverTheHostAnswers) {
    for (int answer : {0, 1, 2, 4}) {
        SCOPED_TRACE(answer);
        // Without this the "==ggtype==3" line of the previous answer would satisfy the check for
        // the next one.
        logs.clear();
        make({.area = gnhw::EN, .hostAnswer = answer});
        step();
        EXPECT_FALSE(ads().isGuoNei);
        EXPECT_EQ(ads().ggtype, 3);
        EXPECT_EQ(ads().insertTimeLimit, 1);
        EXPECT_TRUE(logs.contains("==ggtype==3"));
        ASSERT_EQ(host().count("getGGtype"), 1);  // the host is still asked
        EXPECT_EQ(host().callsOf("getGGtype")[0].target, JavaTarget::ActivityInstance);
    }
}

TEST_F(AdPacing, DomesticModeFollowsTheHostAnswer) {
    for (gnhw area : {gnhw::CN, gnhw::APP}) {
        // No step follows make here: the ad switch is already settled when the scene has been
        // loaded.
        make({.area = area, .hostAnswer = 0});
        EXPECT_TRUE(ads().isGuoNei);
        EXPECT_EQ(ads().ggtype, 0);
        EXPECT_TRUE(logs.contains("==ggtype==0"));
    }
}

TEST_F(AdPacing, AHostThatCannotAnswerLeavesAdsOff) {
    // Built by hand instead of with make, since the failure has to be in place before the manager
    // is created and asks its question.
    platform::EngineOptions o;
    engine = std::make_unique<platform::Engine>(o);
    engine->recordingHost()->fail("getGGtype");
    buildAdManager(engine->world(), {.area = gnhw::CN});
    EXPECT_EQ(ads().ggtype, 0);
}

TEST_F(AdPacing, OverseasModeRequestsAnInterstitialEverySixtySeconds) {
    make({.area = gnhw::EN, .hostAnswer = 0});
    // The host answers 0, which would turn ads off at home but has no effect overseas. The checks
    // fall at 59.9 s, 60.1 s and 120.1 s, giving 0, 1 and 2 requests.
    run(59.9f);
    EXPECT_EQ(host().count("showInsert"), 0);
    run(0.2f);
    EXPECT_EQ(host().count("showInsert"), 1);
    run(60.0f);
    EXPECT_EQ(host().count("showInsert"), 2);
}

TEST_F(AdPacing, NoPeriodicInterstitialWhenSwitchedOffOrDomestic) {
    make({.area = gnhw::EN, .periodicInsert = false});
    // 130 s covers two full periods of 60 s, so a timer left running would show.
    run(130.0f);
    EXPECT_EQ(host().count("showInsert"), 0);
    make({.area = gnhw::CN, .hostAnswer = 4});
    run(130.0f);
    EXPECT_EQ(host().count("showInsert"), 0);
}

TEST_F(AdPacing, CoolDownFollowsTheAdSwitch) {
    struct Case {
        int ggtype;
        int limit;  // seconds
    };
    // For answer 2 the limit is 20 s: the request at 19.5 s is refused with 0.5 s left, and the
    // one at 20.1 s goes out.
    for (const Case c : {Case{1, 60}, Case{2, 20}, Case{3, 1}}) {
        SCOPED_TRACE(c.ggtype);
        make({.area = gnhw::CN, .hostAnswer = c.ggtype});
        step();
        EXPECT_EQ(ads().insertTimeLimit, c.limit);
        ads().showInsert();
        run(c.limit - 0.5f);
        ads().showInsert();
        EXPECT_EQ(host().count("showInsert"), 1);
        EXPECT_NEAR(lastRefusal(), 0.5f, 0.05f);
        run(0.6f);
        ads().showInsert();
        EXPECT_EQ(host().count("showInsert"), 2);
    }
}

TEST_F(AdPacing, GgtypeFourHasNoCoolDown) {
    make({.area = gnhw::CN, .hostAnswer = 4});
    step();
    EXPECT_EQ(ads().insertTimeLimit, 0);
    // All requests fall in the same frame, so even a tiny cool-down would stop the second one.
    for (int i = 0; i < 3; ++i)
        ads().showInsert();
    ads().showInsertId("p");
    EXPECT_EQ(host().count("showInsert"), 3);
    EXPECT_EQ(host().count("showInsertId"), 1);
    EXPECT_FALSE(logs.contains("==插屏间隔未到==0"));
}

TEST_F(AdPacing, ARefusalLogsTheRemainingCoolDown) {
    make({.area = gnhw::CN, .hostAnswer = 2});
    step();
    ads().showInsert();
    run(10.0f);
    ads().showInsertCloseSize(2);  // every form shares the one cool-down
    EXPECT_EQ(host().count("showInsertSzie"), 0);
    EXPECT_NEAR(lastRefusal(), 10.0f, 0.05f);
    // 21 s after the first request the 20 s are over. The refusal at 10 s must not restart the
    // cool-down, or 9 s would still remain here.
    run(11.0f);
    ads().showInsert();
    EXPECT_EQ(host().count("showInsert"), 2);
}

TEST_F(AdPacing, DelayedInterstitialCountsRealTimeWhilePaused) {
    make({.area = gnhw::CN, .hostAnswer = 2});
    step();
    // Game time stands still from here on; the delay must elapse all the same.
    engine->world().setTimeScale(0.0f);
    ads().showInsertDelay(1.0f);
    run(0.9f);
    EXPECT_EQ(host().count("showInsert"), 0);
    run(0.15f);
    EXPECT_EQ(host().count("showInsert"), 1);
    // The flag marks an armed attempt and drops once that attempt has been made.
    EXPECT_FALSE(ads().canShowInsert);
}

TEST_F(AdPacing, TheLastDelayedCallWins) {
    make({.area = gnhw::CN, .hostAnswer = 4});
    step();
    ads().showInsertDelay(1.0f);
    run(0.5f);
    // Replaces the pending delay instead of adding to it: the attempt moves from 1.0 s to 0.5 +
    // 0.8 = 1.3 s. At 1.25 s nothing has gone out, at 1.35 s one request has.
    ads().showInsertDelay(0.8f);
    run(0.75f);  // 1.25 s after the first call
    EXPECT_EQ(host().count("showInsert"), 0);
    run(0.1f);
    EXPECT_EQ(host().count("showInsert"), 1);
    // A first delay that was still alive would add a second request in this time.
    run(5.0f);
    EXPECT_EQ(host().count("showInsert"), 1);
}

TEST_F(AdPacing, ARefusedDelayedAttemptIsNotRepeated) {
    make({.area = gnhw::CN, .hostAnswer = 2});
    step();
    ads().showInsert();
    ads().showInsertDelay(1.0f);
    run(1.1f);
    // The attempt at 1 s finds about 19 s of the 20 s cool-down left.
    EXPECT_GT(lastRefusal(), 18.0f);
    EXPECT_FALSE(ads().canShowInsert);
    run(30.0f);  // the cool-down is long over
    EXPECT_EQ(host().count("showInsert"), 1);
}

TEST_F(AdPacing, AdsOffRefusesEveryAdAndOnlyLogs) {
    make({.area = gnhw::CN, .hostAnswer = 0});
    step();
    ads().showInsertDelay(0.5f);
    run(1.0f);
    ads().showInsert();
    ads().showInsertId("p");
    ads().showInsertCloseSize(1);
    ads().showFullScreenVideo();
    ads().showNative(1, 2, 3);
    // Six refusals: the delayed attempt, which reaches the ad switch when it fires, and the five
    // direct requests below it.
    EXPECT_EQ(logs.count("==ggtype == 0=="), 6);
    EXPECT_EQ(logs.count("==ggtype=0="), 1);  // the first banner request
    EXPECT_EQ(host().methods(), (std::vector<std::string>{"getGGtype"}));
}

TEST_F(AdPacing, StartUpShowsTheBannerAndRefreshesItEveryFifteenSeconds) {
    make({.area = gnhw::EN});
    step();
    EXPECT_EQ(host().count("showBanner"), 1);
    EXPECT_TRUE(logs.contains("==showBanner=="));
    // The refresh is due every 15 s, so the count is still 1 at 14.9 s and becomes 2 at 15.1 s.
    run(14.9f);
    EXPECT_EQ(host().count("showBanner"), 1);
    run(0.2f);
    EXPECT_EQ(host().count("showBanner"), 2);
    ads().hideBanner();
    EXPECT_TRUE(logs.contains("====unit=====hideBanner"));
    run(15.0f);
    EXPECT_EQ(host().count("showBanner"), 3);  // the refresh shows it again
}

TEST_F(AdPacing, BannerPlaceholderRestsOnTheBottomEdge) {
    make({.area = gnhw::EN});
    step();
    const platform::UiBox box = ads().banerobj->get<platform::UiRect>()->box();
    EXPECT_FLOAT_EQ(box.max.y, 720.0f);
    // The fixture makes the placeholder 100 high, so with its lower edge at 720 the centre lies 50
    // above it, at 670.
    EXPECT_FLOAT_EQ(box.center().y, 720.0f - 50.0f);
}

TEST_F(AdPacing, DomesticSplashShowsForTwoAndAHalfSeconds) {
    make({.area = gnhw::CN});
    // Emptied on purpose, so that finding it set after the step proves start-up looks the splash
    // up itself.
    ads().logoimg.reset();
    step();
    ASSERT_TRUE(ads().logoimg);
    EXPECT_TRUE(ads().logoimg->activeSelf());
    run(2.4f);
    EXPECT_TRUE(ads().logoimg->activeSelf());
    run(0.2f);
    EXPECT_FALSE(ads().logoimg->activeSelf());
    make({.area = gnhw::EN});
    step();
    EXPECT_FALSE(ads().logoimg->activeSelf());
}

TEST_F(AdPacing, AMissingPlaceholderEndsStartUpAndTheBannerWaitsForItsRefresh) {
    make({.area = gnhw::EN, .placeholders = false});
    step();
    EXPECT_TRUE(logs.contains("no Canvas_AD/ADTest/native under ADManager"));
    EXPECT_EQ(host().count("showBanner"), 0);
    EXPECT_EQ(ads().insertTimeLimit, 1);  // set before the lookups
    run(15.1f);
    EXPECT_EQ(host().count("showBanner"), 1);
}

TEST_F(AdPacing, ASecondManagerRemovesItselfAndLeavesTheTimers) {
    make({.area = gnhw::CN, .hostAnswer = 2});
    step();
    ADManager* first = &ads();
    // From here two timers run: at 2 s the cool-down must read 20 - 2 = 18, and the armed attempt
    // fires at 3 s with 17 s left. A copy that reset either one would break these numbers.
    ads().showInsert();  // a cool-down of 20 s
    ads().showInsertDelay(3.0f);
    run(1.0f);
    engine->world().loadScene("Menu");  // the menu again brings a second copy
    run(1.0f);
    EXPECT_EQ(&ads(), first);
    int managers = 0;
    for (const auto& o : engine->world().objects())
        if (o->name() == "ADManager") ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(host().count("showBanner"), 1);  // the copy asked for no banner
    EXPECT_NEAR(ads().insertTimeCount, 18.0f, 0.05f);
    EXPECT_TRUE(ads().canShowInsert);
    run(1.1f);
    EXPECT_FALSE(ads().canShowInsert);  // the armed attempt ran on time (refused by the cool-down)
    EXPECT_NEAR(lastRefusal(), 17.0f, 0.1f);
    engine->world().loadScene("Other");
    run(0.1f);
    EXPECT_EQ(&ads(), first);  // it survives scene changes
}

TEST_F(AdPacing, TimeOutsRunOnceOnRealTime) {
    make();
    step();
    engine->world().setTimeScale(0.0f);
    int runs = 0;
    EXPECT_TRUE(ads().setTimeOut(
        "t", [&] { ++runs; }, 0.5f));
    // While "t" is pending a second registration is turned down, and the first keeps its action
    // and delay. Had it replaced the first, runs would reach 100 within the 0.45 s below.
    EXPECT_FALSE(ads().setTimeOut(
        "t", [&] { runs += 100; }, 0.1f));
    run(0.45f);
    EXPECT_EQ(runs, 0);
    run(0.1f);
    EXPECT_EQ(runs, 1);
    run(1.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ads().setTimeOut(
        "t", [&] { ++runs; }, 0.1f));  // free again once it ran
}

TEST_F(AdPacing, TheCommandLineMarketReplacesTheSceneValue) {
    // The scene value alone would give ad switch 3; the override makes the manager domestic, so
    // the host's 0 counts.
    make({.area = gnhw::EN, .hostAnswer = 0, .marketOverride = gnhw::CN});
    EXPECT_TRUE(ads().isGuoNei);
    EXPECT_EQ(ads().ggtype, 0);
}
