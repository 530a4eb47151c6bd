// The ad manager against the game's Java host class in a real virtual machine: what crosses the
// bridge each way when the game paces interstitials, plays a rewarded video, toasts and asks the
// language, and what happens when the Java side fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/ad_fixture.h"
#include "tests/platform/jni_fixture.h"

using namespace adtest;

namespace {

class JniAdHost : public ::testing::Test {
  protected:
    void make(gnhw area, platform::HostOptions host = {}, jnitest::JavaSettings settings = {}) {
        engine.reset();
        engine = std::make_unique<platform::Engine>(
            jnitest::javaEngine(std::move(host), std::move(settings)));
        ASSERT_NE(engine->host(), nullptr);
        buildAdManager(engine->world(), {.area = area});
        engine->step();
    }
    ADManager& ads() { return *ADManager::instance(engine->world()); }
    platform::JniDesktopHost& host() { return jnitest::javaHost(*engine); }
    /// How many times the Java host logged exactly this line.
    int java(const std::string& line) const {
        return static_cast<int>(std::count_if(
            logs.lines().begin(), logs.lines().end(),
            [&](const platform::LogLine& l) { return l.tag == "JavaHost" && l.text == line; }));
    }

    platform::LogCapture logs;
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace

TEST_F(JniAdHost, TheJavaAdSwitchSetsTheDomesticPacing) {
    make(gnhw::CN, {.adType = 2});
    EXPECT_EQ(java("getGGtype"), 1);
    EXPECT_EQ(ads().ggtype, 2);
    EXPECT_EQ(ads().insertTimeLimit, 20);
    EXPECT_EQ(java("showBanner"), 1);
    EXPECT_EQ(host().query("bannerShown"), true);

    ads().showInsert();
    engine->runFor(10.0f);
    ads().showInsert();  // 10 s into the 20 s cool-down: refused before it reaches Java
    EXPECT_EQ(java("showInsert"), 1);
    EXPECT_TRUE(std::any_of(logs.lines().begin(), logs.lines().end(), [](const auto& l) {
        return l.text.rfind("==插屏间隔未到==", 0) == 0;
    }));
    engine->runFor(11.0f);
    ads().showInsertId("end");
    EXPECT_EQ(java("showInsertId end"), 1);
}

TEST_F(JniAdHost, OverseasAdsRunWhateverTheJavaHostAnswers) {
    make(gnhw::EN, {.adType = 0});
    EXPECT_EQ(java("getGGtype"), 1);
    EXPECT_EQ(ads().ggtype, 3);
    ads().showInsertDelay(1.0f);
    engine->runFor(1.1f);
    EXPECT_EQ(java("showInsert"), 1);
}

TEST_F(JniAdHost, ARewardedVideoCompletesFromTheJavaTimerAndPaysOnce) {
    make(gnhw::CN, {.videoSeconds = 0.05f});
    int rewards = 0, failures = 0;
    ads().showVideo([&] { ++rewards; }, [&] { ++failures; });
    EXPECT_EQ(java("showVideo"), 1);
    engine->step();
    EXPECT_EQ(java("androidToast 观看完整视频可获得奖励"), 1);  // after the host's onVideoShow
    ASSERT_TRUE(jnitest::stepUntil(*engine, [&] { return rewards > 0; }));
    engine->runFor(1.0f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(ads().videoPending());
    EXPECT_EQ(java("androidToast 成功获得奖励"), 1);
    EXPECT_TRUE(logs.contains("==onVideoComplete=="));
}

TEST_F(JniAdHost, NoVideoFromTheJavaHostRunsTheFailureAction) {
    make(gnhw::EN, {.videosFail = true});
    int rewards = 0, failures = 0;
    ads().showVideo([&] { ++rewards; }, [&] { ++failures; });
    engine->step();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(java("androidToast No advertising for the time being"), 1);
}

TEST_F(JniAdHost, ToastsPagesAndTheLanguageQueryReachJava) {
    make(gnhw::CN, {.languageType = 1});
    ads().androidToast("金币不足 · Not enough gold");
    ads().yizc();
    ads().onEvent("level_start");
    EXPECT_EQ(java("androidToast 金币不足 · Not enough gold"), 1);
    EXPECT_EQ(java("yszc 隐私政策 · Privacy policy"), 1);
    EXPECT_EQ(java("onEvent level_start"), 1);
    // The language switch asks the activity like the ad manager asks for the ad switch.
    EXPECT_EQ(engine->bridge().callActivityInt("getLanguageType"), 1);
    EXPECT_EQ(java("getLanguageType"), 1);
}

TEST_F(JniAdHost, TheGameCentreEntryIsConfirmedByTheJavaHost) {
    make(gnhw::CN, {}, {{"dialogMillis", "10"}});
    int entered = 0;
    ads().enterVivoGameCenter([&] { ++entered; });
    ASSERT_TRUE(jnitest::stepUntil(*engine, [&] { return entered > 0; }));
    EXPECT_EQ(java("enterVivoGameCenter 游戏中心 · Game centre"), 1);
}

TEST_F(JniAdHost, AJavaExceptionInAHostMethodIsARefusedCallNotACrash) {
    make(gnhw::CN, {}, {{"failing", "showInsert,androidToast"}});
    ads().showInsert();
    EXPECT_TRUE(logs.contains(
        "showInsert() threw: java.lang.IllegalStateException: host method showInsert failed"));
    EXPECT_TRUE(logs.contains("Java call showInsert() failed"));
    // The cool-down still started: it runs from the request, whatever the host does with it.
    EXPECT_GT(ads().insertTimeCount, 0.0f);
    // A video's notices still arrive; its toasts fail in Java one by one, the reward is paid.
    int rewards = 0;
    host().setOption("videoMillis", "10");
    ads().showVideo([&] { ++rewards; });
    ASSERT_TRUE(jnitest::stepUntil(*engine, [&] { return rewards > 0; }));
    EXPECT_TRUE(logs.contains("Java call androidToast(\"成功获得奖励\") failed"));
    ads().onEvent("still_alive");
    EXPECT_EQ(java("onEvent still_alive"), 1);
}

TEST_F(JniAdHost, NoticesForAnotherObjectAreDroppedWithALogLine) {
    make(gnhw::CN, {.videosFail = true, .noticeObject = "AdManager"});
    int failures = 0;
    ads().showVideo({}, [&] { ++failures; });
    engine->step();
    engine->step();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(ads().videoPending());
    EXPECT_TRUE(logs.contains("message onVideoFailed for missing object AdManager dropped"));
}
