// Ad popups, interstitial triggers, the ads-off switch, the game-centre button and the host-page
// buttons of the screens.
#include <gtest/gtest.h>

#include "game/common/settings_keys.h"
#include "game/services/ads/ad_popup_control.h"
#include "game/services/ads/adgg_type.h"
#include "game/services/ads/loading_enable.h"
#include "game/services/ads/more_script.h"
#include "game/services/ads/native_ad_popup.h"
#include "game/services/ads/yszc_scripte.h"
#include "tests/game/ad_components_fixture.h"

using namespace adtest;
using platform::GameObject;

namespace {

// Places single ad components in a bare world and checks how they react to being switched on, to
// the ad switch and to the market. Most of the behaviour hangs on activation, so tests create an
// object with carrier, wire its fields, and toggle it with reactivate to produce further
// activations. Effects are read from the object's active state, the manager's armed flag and the
// host's recorded calls. Ad requests still pass through the manager, so its cool-down and delay
// apply to them and tests wait these out between requests.
class AdPopups : public AdComponentsFixture {
  protected:
    /// An object carrying T, switched on (creation calls run).
    template <class T>
    T& carrier(const std::string& name, GameObject* parent = nullptr) {
        return world().create(name, parent ? &parent->transform() : nullptr).add<T>();
    }
    // Switching off first is what makes the second call count as a new activation; an object that
    // is already on would not change state.
    static void reactivate(GameObject& g) {
        g.setActive(false);
        g.setActive(true);
    }
    platform::SettingsStore& store() { return engine->settings(); }
};

}  // namespace

TEST_F(AdPopups, WithAdsOffAdOnlyObjectsHideAHundredthOfASecondAfterActivation) {
    make({.area = gnhw::CN, .hostAnswer = 0});
    GameObject& offer = carrier<ADGGType>("VideoOffer").gameObject();
    // The object is still visible right after creation, since hiding waits for a short delay; the
    // next step passes it.
    EXPECT_TRUE(offer.activeSelf());
    step();
    EXPECT_FALSE(offer.activeSelf());
    // And again whenever it is switched on.
    offer.setActive(true);
    step();
    EXPECT_FALSE(offer.activeSelf());
}

TEST_F(AdPopups, WithAdsOnAdOnlyObjectsStay) {
    make({.area = gnhw::CN, .hostAnswer = 2});
    GameObject& offer = carrier<ADGGType>("VideoOffer").gameObject();
    run(0.5f);
    EXPECT_TRUE(offer.activeSelf());
}

TEST_F(AdPopups, TheNativeAdPopupActsOnItsSecondActivationOnly) {
    // isOppo decides only about the interstitial: the popup opens in both rounds, while the armed
    // request and its log line appear only when it is false.
    for (bool oppo : {false, true}) {
        make({.area = gnhw::CN});
        ads().isOppo = oppo;
        // The log capture is kept across both rounds, so the lines of the first would spoil the
        // counts of the second.
        logs.clear();
        GameObject& danger = world().create("DangerPopup");
        danger.setActive(false);
        NativeADPopup& popup = carrier<NativeADPopup>("Screen");
        popup.DangerPopup = danger.ref();
        EXPECT_FALSE(danger.activeSelf()) << oppo;  // the first activation does nothing
        reactivate(popup.gameObject());
        EXPECT_TRUE(danger.activeSelf()) << oppo;
        EXPECT_EQ(ads().canShowInsert, !oppo);
        EXPECT_EQ(logs.count("插屏2"), oppo ? 0 : 1);
        // Closed again by hand, so that a third activation which reopened it would be noticed.
        danger.setActive(false);
        reactivate(popup.gameObject());
        EXPECT_FALSE(danger.activeSelf()) << oppo;
        run(1.1f);
        EXPECT_EQ(host().count("showInsert"), oppo ? 0 : 1) << oppo;
        EXPECT_EQ(logs.count("插屏2"), oppo ? 0 : 1);
    }
}

TEST_F(AdPopups, TheAdPopupOpensAfterItsScreenStartsAndArmsAnInterstitial) {
    make({.area = gnhw::CN});
    ads().isOppo = true;  // not looked at
    GameObject& popup = world().create("ADPopup");
    popup.setActive(false);
    carrier<ADPopupControl>("Screen").ADPopup = popup.ref();
    // The popup is closed at 0.75 s and open at 0.85 s. Its interstitial goes out within a further
    // 1.05 s, so it is armed with a delay and not requested at once.
    run(0.75f);
    EXPECT_FALSE(popup.activeSelf());
    run(0.1f);
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_TRUE(logs.contains("插屏3"));
    EXPECT_EQ(host().count("showInsert"), 0);
    run(1.05f);
    EXPECT_EQ(host().count("showInsert"), 1);
}

TEST_F(AdPopups, InterstitialTriggersAskFromTheStartAdTimeThActivation) {
    make({.area = gnhw::EN});  // overseas: ads on, 1 s cool-down
    ads().startAdtime = 3;
    // Turns off the periodic requests, leaving the triggers as the only source of the counted
    // interstitials.
    ads().hasInsert_Seconds = false;
    InertEnable& trigger = carrier<InertEnable>("Trigger");          // activation 1
    // A different object, yet it moves the same count on: activations are added up for the whole
    // world and not per trigger.
    GameObject& other = carrier<InertEnable>("Other").gameObject();  // activation 2
    EXPECT_EQ(host().count("showInsert"), 0);
    reactivate(trigger.gameObject());  // 3
    EXPECT_EQ(host().count("showInsert"), 1);
    // Waits out the 1 s cool-down; otherwise the manager would refuse the fourth activation's
    // request and the count would stay at 1.
    run(1.1f);
    reactivate(other);  // 4
    EXPECT_EQ(host().count("showInsert"), 2);
    EXPECT_EQ(InertEnable::run(world()).intime, 4);
    // The delayed form asks a hundredth of a second later.
    run(1.1f);
    // The fifth activation is past the threshold too, but now the request goes out on the next
    // step and not inside setActive.
    trigger.isdelay = true;
    reactivate(trigger.gameObject());
    EXPECT_EQ(host().count("showInsert"), 2);
    step();
    EXPECT_EQ(host().count("showInsert"), 3);
}

TEST_F(AdPopups, TheGameCentreButtonFollowsTheStoredDayOfTheMonth) {
    make({.area = gnhw::CN});
    int day = 5;
    // Replaces the source of the date with one that reads the local variable by reference, so
    // assigning day later changes the date for screens already built.
    VivoScript::run(world()).today = [&day] { return day; };
    // Builds a fresh screen. All three references are wired before the step, and the returned
    // pointer holds only until that screen is destroyed.
    auto screen = [&] {
        GameObject& root = world().create("GameCentre");
        VivoScript& v = root.add<VivoScript>();
        GameObject& b1 = world().create("btn1", &root.transform());
        GameObject& b2 = world().create("btn2", &root.transform());
        GameObject& layer = world().create("layer", &root.transform());
        layer.setActive(false);
        v.btn1 = b1.ref();
        v.btn2 = b2.ref();
        v.gamecenterLayer = layer.ref();
        step();
        return &v;
    };
    VivoScript* v = screen();
    EXPECT_TRUE(v->btn1->activeSelf());
    EXPECT_TRUE(logs.contains("=======recourdday:0"));
    v->clickbtn();
    EXPECT_TRUE(v->gamecenterLayer->activeSelf());
    v->open();
    EXPECT_EQ(host().count("enterVivoGameCenter"), 1);
    step();
    EXPECT_TRUE(v->btn1->activeSelf());  // nothing until the host confirms
    // The day is written on confirmation and not on the request, so an unconfirmed visit leaves
    // the button available.
    EXPECT_EQ(store().getInt(keys::kVivoGamecenterDay), 0);
    host().notify("enterVivoGameCenterSucccess");
    step();
    EXPECT_FALSE(v->btn1->activeSelf());
    EXPECT_FALSE(v->btn2->activeSelf());
    ASSERT_EQ(host().count("androidToast"), 1);
    EXPECT_EQ(host().callsOf("androidToast")[0].args,
              (platform::JavaArgs{std::string("恭喜获得奖励")}));
    EXPECT_EQ(store().getInt(keys::kVivoGamecenterDay), 5);

    struct Start {
        int day;
        bool shown;
    };
    // The stored day remains 5 throughout and is compared for equality only: 5 hides the button, 6
    // shows it, and 5 hides it again.
    for (Start s :
         {Start{5, false}, Start{6, true}, Start{5, false}}) {  // the 5th of next month too
        day = s.day;
        // The old screen goes first, which leaves v dangling until screen returns the new one; the
        // stored day survives because it lives in the settings.
        world().destroy(v->gameObject());
        step();
        v = screen();
        EXPECT_EQ(v->btn1->activeSelf(), s.shown) << s.day;
    }
}

TEST_F(AdPopups, HostPageButtonsShowByMarketAndBuild) {
    struct Case {
        gnhw area;
        bool hasMore;
        bool application;
        bool moreShown;
        bool privacyShown;
    };
    // The "more" button needs hasMore, a build that is not an application, and a domestic market.
    // The privacy button depends on the market alone.
    const Case cases[] = {
        {gnhw::CN, true, false, true, true},   {gnhw::CN, false, false, false, true},
        {gnhw::CN, true, true, false, true},   {gnhw::APP, true, false, true, true},
        {gnhw::EN, true, false, false, false},
    };
    for (const Case& c : cases) {
        make({.area = c.area});
        // Both flags are set before the buttons exist, so their start-up sees the values of this
        // row.
        ads().hasMore = c.hasMore;
        ads().isApplication = c.application;
        MoreScript& more = carrier<MoreScript>("More");
        YszcScripte& privacy = carrier<YszcScripte>("Privacy");
        step();
        EXPECT_EQ(more.gameObject().activeSelf(), c.moreShown) << int(c.area);
        EXPECT_EQ(privacy.gameObject().activeSelf(), c.privacyShown) << int(c.area);
        // The handlers are called directly, even on hidden buttons: the market and build rules
        // govern visibility, and the host call goes out regardless.
        more.clickMore();
        privacy.clickMore();
        EXPECT_EQ(host().count("more"), 1);
        EXPECT_EQ(host().count("yszc"), 1);
    }
}

TEST_F(AdPopups, TheLoadingCoverHidesItselfAfterTwoSeconds) {
    make({.area = gnhw::CN});
    GameObject& cover = carrier<loadingEnable>("Loading").gameObject();
    // The checks at 1.9 s and 2.1 s bracket the two-second limit.
    run(1.9f);
    EXPECT_TRUE(cover.activeSelf());
    run(0.2f);
    EXPECT_FALSE(cover.activeSelf());
}
