// Native-ad data, the game centre, exit, host pages and the log markers of each request.
#include <gtest/gtest.h>

#include "tests/game/ad_fixture.h"

using namespace adtest;
using platform::JavaArgs;

namespace {
// Checks the exchange between the ad manager and the host: which call each request sends, and how
// a host notification finds its way back to a waiting game callback. The recording host stands on
// the other side, so tests read its call list for the outgoing half and use notify for the
// incoming half. A notification needs a step before its effect is checked. Tests that compare the
// full call list clear the host after start-up, which makes calls of its own.
class AdHostFeatures : public AdFixture {};
}  // namespace

TEST_F(AdHostFeatures, TheLatestNativeAdRequestReceivesEveryReply) {
    make({.area = gnhw::EN});
    step();
    std::vector<std::string> first, second;
    // The two requests use different host methods but share one waiting callback, so the second
    // displaces the first. Both host calls still go out, yet the first callback hears nothing.
    ads().showNativeImageId([&](const std::string& d) { first.push_back(d); }, "a");
    ads().showNativeImage([&](const std::string& d) { second.push_back(d); });
    host().notify("onRetrurnBtnStr", "logo,x.png;");
    step();
    // The callback stays registered after a reply: this second notification reaches it as well,
    // giving two entries in order.
    host().notify("onRetrurnBtnStr", "img,y.jpg;");
    step();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::string>{"logo,x.png;", "img,y.jpg;"}));
    EXPECT_EQ(host().callsOf("showNativeImage_selfId").at(0).args, (JavaArgs{std::string("a")}));
    EXPECT_EQ(host().count("showNativeImage_self"), 1);
}

TEST_F(AdHostFeatures, WithAdsOffANativeAdRequestGetsAnEmptyTextAtOnce) {
    make({.area = gnhw::CN, .hostAnswer = 0});
    step();
    std::vector<std::string> got;
    ads().showNativeImageId([&](const std::string& d) { got.push_back(d); }, "a");
    // No step comes between request and check: the refusal calls back inside showNativeImageId
    // itself, so a caller must be ready for its callback to run before the request returns.
    EXPECT_EQ(got, (std::vector<std::string>{""}));
    EXPECT_EQ(host().count("showNativeImage_selfId"), 0);
    EXPECT_TRUE(logs.contains("==ggtype == 0=="));
}

TEST_F(AdHostFeatures, RepliesAndConfirmationsWithNothingWaitingAreIgnored) {
    make({.area = gnhw::EN});
    step();
    // Each name is sent although no request was made, so the manager has no callback to run. The
    // spellings are the strings the other tests notify with and must stay exactly so.
    for (const char* n : {"onRetrurnBtnStr", "enterVivoGameCenterSucccess", "corvaExitGame",
                          "onVideoShow", "onVideoClose", "onVideoFailed", "onVideoComplete"})
        host().notify(n, "data");
    step();
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(logs.contains("==corvaExitGame=="));
}

TEST_F(AdHostFeatures, GameCentreEntryRunsItsActionWhenTheHostConfirms) {
    make({.area = gnhw::CN, .hostAnswer = 0});  // whatever the ad switch
    step();
    int entered = 0;
    ads().enterVivoGameCenter([&] { ++entered; });
    EXPECT_EQ(host().count("enterVivoGameCenter"), 1);
    // A frame passes without a confirmation first, which shows that the entry hangs on the host's
    // notification and not on time.
    step();
    EXPECT_EQ(entered, 0);
    host().notify("enterVivoGameCenterSucccess");
    step();
    EXPECT_EQ(entered, 1);
}

TEST_F(AdHostFeatures, ExitAsksForAnInterstitialThenTheHostDialog) {
    make({.area = gnhw::EN});
    step();
    int exits = 0;
    ads().reigstExitCb([&] { ++exits; });
    // Drops the start-up calls, so the list compared below holds just what the two exitGame calls
    // sent. Overseas the cool-down is 1 s and no time passes between them, hence a single
    // showInsert.
    host().clear();
    ads().exitGame();
    ads().exitGame();  // the second interstitial falls in the cool-down; the dialog still opens
    EXPECT_EQ(host().methods(), (std::vector<std::string>{"showInsert", "exitGame", "exitGame"}));
    host().notify("corvaExitGame");
    step();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(logs.contains("==corvaExitGame=="));
}

TEST_F(AdHostFeatures, EachRequestLogsItsMarkerAndMakesItsHostCall) {
    struct Case {
        std::function<void(ADManager&)> request;
        const char* marker;  // nullptr: none
        const char* method;
        JavaArgs args;
    };
    // Each row pairs a request with the log text, host method and exact arguments expected.
    // Arguments are compared by type as well as value, so numbers stay ints and texts are wrapped
    // in std::string.
    const Case cases[] = {
        {[](ADManager& m) { m.showInsertId("place"); },
         "==showInsertId==place",
         "showInsertId",
         {std::string("place")}},
        {[](ADManager& m) { m.showInsertCloseSize(3); }, "==showInsert==", "showInsertSzie", {3}},
        {[](ADManager& m) { m.showFullScreenVideo(); },
         "====unit=====showFullScreenVideo",
         "FullScreenVideo",
         {}},
        {[](ADManager& m) { m.showNative(10, 20, 300); },
         "====unit=====showNative",
         "showNative",
         {10, 20, 300}},
        {[](ADManager& m) { m.hideNative(); }, "====unit=====hideNative", "hideNative", {}},
        {[](ADManager& m) { m.nativeImageBtnClicked(); },
         "====unit=====nativeImageBtnClicked",
         "nativeImageBtnClicked_self",
         {}},
        {[](ADManager& m) { m.more(); }, "==more==", "more", {}},
        {[](ADManager& m) { m.yizc(); }, "==yszc==", "yszc", {}},
        {[](ADManager& m) { m.onEvent("level_5"); },
         "====unit=====onEvent:level_5",
         "onEvent",
         {std::string("level_5")}},
        {[](ADManager& m) { m.showslts(12, "text"); }, nullptr, "slts", {12, std::string("text")}},
        {[](ADManager& m) { m.androidToast("hi"); }, nullptr, "androidToast", {std::string("hi")}},
    };
    // Answer 4 gives a cool-down of 0. With answer 2 the showInsertId row would start a 20 s
    // cool-down, and the showInsertCloseSize row right after it would be refused.
    make({.area = gnhw::CN, .hostAnswer = 4});
    step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Calls and logs are emptied for each row, and no frame is stepped inside the loop, so the
        // single call expected below can come from this request alone.
        host().clear();
        logs.clear();
        c.request(ads());
        // An assertion rather than an expectation, because the next line indexes the first call.
        ASSERT_EQ(host().calls().size(), 1u);
        const platform::JavaCall& call = host().calls()[0];
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.className, platform::kHostActivityClass);
        EXPECT_EQ(call.args, c.args);
        if (c.marker) {
            EXPECT_TRUE(logs.contains(c.marker));
        }
    }
}

TEST_F(AdHostFeatures, HostPagesGoOutWithAdsOff) {
    make({.area = gnhw::CN, .hostAnswer = 0});
    step();
    // Clears the start-up calls. The hide requests belong in this list too: unlike the show
    // requests, they are not stopped by an ad switch of 0.
    host().clear();
    ads().more();
    ads().yizc();
    ads().onEvent("e");
    ads().showslts(8, "c");
    ads().hideBanner();
    ads().hideNative();
    ads().nativeImageBtnClicked();
    EXPECT_EQ(host().methods(),
              (std::vector<std::string>{"more", "yszc", "onEvent", "slts", "hideBanner",
                                        "hideNative", "nativeImageBtnClicked_self"}));
}
