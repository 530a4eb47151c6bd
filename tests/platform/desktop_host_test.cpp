// The desktop host: its answers, its screens on the overlay canvas and the notices it sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/host/host_overlay.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

using namespace platform;

namespace {

/// Stands where the game's ad manager stands and records the host's notices.
class NoticeLog : public Component {
  public:
    // Notices in order of arrival: the bare name, or "name:argument" when the argument is not
    // empty.
    std::vector<std::string> got;

  protected:
    void awake() override {
        // The names must be spelled exactly as the host sends them. Capturing `m` by value is
        // enough, since it points at a string literal that outlives the loop.
        for (const char* m : {"onVideoShow", "onVideoComplete", "onVideoClose", "onVideoFailed",
                              "onRetrurnBtnStr", "enterVivoGameCenterSucccess", "corvaExitGame"})
            acceptMessage(m, [this, m](const std::string& arg) {
                got.push_back(arg.empty() ? std::string(m) : std::string(m) + ":" + arg);
            });
    }
};

EngineOptions desktop(HostOptions host = {}) {
    EngineOptions o;
    o.makeHost = DesktopHost::factory();
    o.host = std::move(host);
    return o;
}

class DesktopHostTest : public ::testing::Test {
  protected:
    // The host options go into the engine's construction, so a test that needs other ones from the
    // start derives a fixture and passes them here.
    explicit DesktopHostTest(HostOptions options = {}) : engine(desktop(std::move(options))) {
        GameObject& g = engine.world().create("ADManager");
        // One test loads another scene; without this the log would go with the old scene and leave
        // `notices` dangling.
        g.keepAcrossScenes();
        notices = &g.add<NoticeLog>();
    }
    // The cast holds because `desktop()` always installs the `DesktopHost` factory.
    DesktopHost& host() { return *engine.hostAs<DesktopHost>(); }
    bool call(const char* method, JavaArgs args = {}) {
        return engine.bridge().callStatic(kHostActivityClass, method, std::move(args));
    }
    // `path` starts below the overlay's root and names one child per slash, as in "Video/Close".
    UiButton& button(const char* path) {
        GameObject* g = host().overlay().root->findChild(path);
        EXPECT_NE(g, nullptr) << path;
        return *g->get<UiButton>();
    }
    Engine engine;
    NoticeLog* notices = nullptr;
    LogCapture logs;
};

}  // namespace

TEST_F(DesktopHostTest, RewardedVideoCompletesAfterItsCountdownEvenWhilePaused) {
    engine.world().setTimeScale(0.0f);  // the game's pause does not stop the host's clock
    ASSERT_TRUE(call("showVideo"));
    EXPECT_TRUE(host().videoPlaying());
    EXPECT_TRUE(host().overlay().video->activeInHierarchy());
    engine.runFor(1.0f);
    EXPECT_EQ(notices->got, (std::vector<std::string>{"onVideoShow"}));
    // One second in with 4 s left means a video of 5 s. The 4.1 s run below brings the total to
    // 5.1 s, just past its end.
    EXPECT_EQ(host().overlay().videoCountdown->text, "Reward in 4 s");
    engine.runFor(4.1f);
    EXPECT_EQ(notices->got, (std::vector<std::string>{"onVideoShow", "onVideoComplete"}));
    EXPECT_FALSE(host().videoPlaying());
    EXPECT_FALSE(host().overlay().video->activeInHierarchy());
}

TEST_F(DesktopHostTest, ClosingAVideoEarlyPaysNothing) {
    call("showVideo");
    engine.runFor(1.0f);
    button("Video/Close").click();
    // Runs well past the full countdown, so a completion that was only delayed by the close would
    // still show up.
    engine.runFor(6.0f);
    EXPECT_EQ(notices->got, (std::vector<std::string>{"onVideoShow", "onVideoClose"}));
}

TEST_F(DesktopHostTest, AFullScreenVideoSendsNoNotices) {
    // Uses the same playing state and ends by itself like a rewarded video, but the game hears
    // nothing of it.
    call("FullScreenVideo");
    EXPECT_TRUE(host().videoPlaying());
    engine.runFor(6.0f);
    EXPECT_FALSE(host().videoPlaying());
    EXPECT_TRUE(notices->got.empty());
}

// A fixture of its own, so that the failure setting is in place when the host is made.
class FailingVideos : public DesktopHostTest {
  protected:
    FailingVideos() : DesktopHostTest(HostOptions{.videosFail = true}) {}
};

TEST_F(FailingVideos, EveryVideoRequestFails) {
    call("showVideo");
    // The refusal is known at once, while the notice waits in the bridge's queue for the next
    // step.
    EXPECT_FALSE(host().videoPlaying());
    engine.step();
    EXPECT_EQ(notices->got, (std::vector<std::string>{"onVideoFailed"}));
}

TEST_F(DesktopHostTest, ScreensLiveOnAnOverlayCanvasThatSurvivesSceneChanges) {
    SceneRegistry scenes;
    // The scene builds nothing, so whatever exists after loading it was carried over from before.
    scenes.add("Empty", [](World&) {});
    engine.world().setSceneRegistry(&scenes);
    call("showBanner");
    call("showInsert");
    ASSERT_TRUE(engine.world().loadSceneNow("Empty"));
    HostOverlay& o = host().overlay();
    ASSERT_TRUE(o.alive());
    // The root's canvas must sort at or above this order for the host's screens to lie over the
    // game's.
    EXPECT_GE(o.root->get<Canvas>()->sortingOrder, HostOverlay::kSortingOrder);
    EXPECT_TRUE(o.banner->activeInHierarchy());
    EXPECT_TRUE(o.interstitial->activeInHierarchy());
    // `click()` runs the handler directly, so the state can be checked without a step.
    button("Interstitial/Card/Close").click();
    EXPECT_FALSE(host().interstitialShown());
    EXPECT_FALSE(o.interstitial->activeInHierarchy());
    call("hideBanner");
    EXPECT_FALSE(o.banner->activeInHierarchy());
}

TEST_F(DesktopHostTest, DialogsSendTheirNoticeOnlyWhenConfirmed) {
    call("enterVivoGameCenter");
    ASSERT_TRUE(host().dialogOpen());
    // Cancelling closes the dialog without a notice. If it sent one, `enterVivoGameCenterSucccess`
    // would appear first in the list below, ahead of the exit notice.
    button("Dialog/Card/Cancel").click();
    call("exitGame");
    button("Dialog/Card/Confirm").click();
    call("enterVivoGameCenter");
    button("Dialog/Card/Confirm").click();
    // Both confirmations were queued without a step between them, so this single step delivers
    // them in the order of the clicks.
    engine.step();
    EXPECT_EQ(notices->got,
              (std::vector<std::string>{"corvaExitGame", "enterVivoGameCenterSucccess"}));
    EXPECT_TRUE(host().exitConfirmed());
    EXPECT_FALSE(host().dialogOpen());
}

TEST_F(DesktopHostTest, ToastsShowTheirTextForAWhile) {
    call("androidToast", {std::string("成功获得奖励")});
    EXPECT_EQ(host().toast(), "成功获得奖励");
    EXPECT_EQ(host().overlay().toastText->text, "成功获得奖励");
    engine.runFor(1.5f);
    call("androidToast", {std::string("second")});  // a new toast replaces the old one
    // 3 s after the first toast but only 1.5 s after the second: the new toast starts its own
    // time. One second later it has had 2.5 s and is gone, so a toast lasts between 1.5 and 2.5 s.
    engine.runFor(1.5f);
    EXPECT_EQ(host().toast(), "second");
    engine.runFor(1.0f);
    EXPECT_EQ(host().toast(), "");
    EXPECT_FALSE(host().overlay().toast->activeInHierarchy());
}

TEST_F(DesktopHostTest, PagesOpenAndClose) {
    call("yszc");
    EXPECT_EQ(host().pageTitle(), "Privacy policy");
    button("Page/Panel/Close").click();
    EXPECT_EQ(host().pageTitle(), "");
    // Here the page's text comes from the caller, as the second argument, unlike the built-in page
    // above.
    call("slts", {16, std::string("content")});
    EXPECT_EQ(host().overlay().pageBody->text, "content");
    EXPECT_TRUE(host().overlay().page->activeInHierarchy());
}

TEST_F(DesktopHostTest, AnswersItsIntMethodsAndTheNativeAdData) {
    // The options are read when a call arrives, so changing them on a running host takes effect at
    // once.
    host().options().adType = 0;
    host().options().nativeAdData = "logo,a.png;";
    EXPECT_EQ(engine.bridge().callActivityInt("getGGtype"), 0);
    EXPECT_EQ(engine.bridge().callActivityInt("getLanguageType"), 2);
    call("showNativeImage_selfId", {std::string("id")});
    engine.step();
    EXPECT_EQ(notices->got, (std::vector<std::string>{"onRetrurnBtnStr:logo,a.png;"}));
}

TEST_F(DesktopHostTest, CallsItDoesNotKnowFailLikeJni) {
    // The host matches class, method name, argument kinds and result together, as JNI does. The
    // cases here break one of these at a time.
    EXPECT_FALSE(engine.bridge().callStatic("other.Class", "showBanner"));
    EXPECT_FALSE(call("noSuchMethod"));
    EXPECT_FALSE(call("androidToast", {5}));  // wrong argument kind
    EXPECT_FALSE(call("showNative", {1, 2}));
    // `showBanner` exists but returns nothing, so asking it for an int finds no method. The check
    // below shows that the failed call did not open the banner either.
    EXPECT_FALSE(engine.bridge().callStaticInt(kHostActivityClass, "showBanner"));
    EXPECT_FALSE(host().bannerShown());
    // The signature in the log is built from the arguments passed, `I` for the 5, and not from the
    // method the host does have.
    EXPECT_TRUE(logs.contains("no method androidToast(I)V on the host"));
}

TEST_F(DesktopHostTest, HostScreensTakeThePointerBeforeTheGameUi) {
    // A game screen with one button over the whole canvas.
    GameObject& game = engine.world().create("Canvas");
    game.add<Canvas>().sortingOrder = 10;
    GameObject& under = engine.world().create("Under", &game.transform());
    under.add<UiRect>().stretch();
    under.add<UiImage>();
    int gameClicks = 0;
    under.add<UiButton>().onClick = [&] { ++gameClicks; };

    // Takes a point in canvas units and converts it to screen units for the input. Press and
    // release each get their own step, since a click needs the pointer seen down in one frame and
    // up in a later one.
    auto tap = [&](Vec2 canvasPoint) {
        const Vec2 p = engine.input().canvasToScreen(canvasPoint);
        engine.input().setPointer(true, p);
        engine.step();
        engine.input().setPointer(false, p);
        engine.step();
    };
    call("showInsert");
    tap(Vec2(640.0f, 360.0f));  // on the card: nothing under it reacts
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(host().interstitialShown());
    // The button under the card covers the whole canvas, so this tap would hit it too. The count
    // of 1 after the next tap shows that the closing tap was not passed on.
    tap(host().overlay().interstitialClose->gameObject().get<UiRect>()->box().center());
    EXPECT_FALSE(host().interstitialShown());
    tap(Vec2(640.0f, 360.0f));
    EXPECT_EQ(gameClicks, 1);
    call("androidToast", {std::string("toast")});  // a toast lets presses through
    tap(host().overlay().toast->get<UiRect>()->box().center());
    EXPECT_EQ(gameClicks, 2);
}

// Language 1 is set before the host starts, so even the first screen it builds uses it.
class ChineseDesktopHostTest : public DesktopHostTest {
  protected:
    ChineseDesktopHostTest() : DesktopHostTest(HostOptions{.languageType = 1}) {}
};

TEST_F(ChineseDesktopHostTest, ScreensSpeakTheLanguageTheHostReports) {
    call("showBanner");
    EXPECT_EQ(host().overlay().banner->findChild("Text")->get<UiText>()->text, "广告");
    call("yszc");
    EXPECT_EQ(host().pageTitle(), "隐私政策");
    EXPECT_EQ(host().overlay().pageBody->text, "本游戏只在本机保存进度，不收集个人信息。");
    call("showVideo");
    engine.runFor(1.0f);
    // The same moment as in the English countdown test: 1 s into a 5 s video.
    EXPECT_EQ(host().overlay().videoCountdown->text, "4 秒后获得奖励");
}

// The text is split at " · ": language 1 takes the left side, and other values, 0 included, take
// the right. A text without the separator comes back whole.
TEST(HostOverlayTexts, PickOneSideOfATextInBothLanguages) {
    EXPECT_EQ(HostOverlay::inLanguage("广告 · Ad banner", 1), "广告");
    EXPECT_EQ(HostOverlay::inLanguage("广告 · Ad banner", 2), "Ad banner");
    EXPECT_EQ(HostOverlay::inLanguage("广告 · Ad banner", 0), "Ad banner");
    EXPECT_EQ(HostOverlay::inLanguage("content", 1), "content");  // a text of one language stays
}
