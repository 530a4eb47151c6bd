// The arena's in-round menus on the real arena canvas (HUD, popups, pause panel, coin offer)
// without a round, so that the tests write the count label themselves.
#include <string>
#include <vector>

#include "game/menus/menu_control.h"
#include "game/menus/moin_coin_control.h"
#include "platform/core/log.h"
#include "scenes/arena_templates.h"
#include "scenes/coin_offer.h"
#include "tests/game/screen_fixture.h"

using platform::GameObject;

namespace {

// Opens the arena canvas with 1234 gold stored. Tests with a table call SetUp again for each row,
// so a popup or a pause from one row does not reach the next.
class InRoundMenus : public ScreenFixture {
  protected:
    void SetUp() override {
        make();
        store().setInt(keys::kGold, 1234);
        open("InRound", [](platform::World& w) { scenes::buildArenaCanvas(w); });
    }
    /// Lets the start popup and its interstitial pass, then forgets the host's calls.
    void pastStartPopup() {
        // Long enough for both waits: the popup opens at about 0.7 s and its interstitial has come
        // by 1.6 s. Clearing the host afterwards makes inserts() count from zero.
        run(1.6f);
        element("StartPopup").setActive(false);
        host().clear();
    }
    MenuControl& control() { return *element("UI").get<MenuControl>(); }
    // The kill popups follow the text of this label, so writing it and running one frame is all it
    // takes to trigger them.
    void setLeft(const std::string& n) {
        element("t_totalPredator").get<platform::UiText>()->text = n;
        step();
    }
    GameObject& pausePanel() { return element("PausePanel"); }
    void pause() {
        press(element("PauseButton"));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(pausePanel().activeInHierarchy());
    }

    // As a member it exists before SetUp runs, so its counts include what is logged while the
    // scene opens.
    platform::LogCapture logs;
};

}  // namespace

TEST_F(InRoundMenus, StartPopupOpensAfterSevenTenthsAndItsInterstitialFollows) {
    GameObject& popup = element("StartPopup");
    // Brackets the delay of 0.7 s: still hidden at 0.65 s, open at 0.75 s.
    run(0.65f);
    EXPECT_FALSE(popup.activeInHierarchy());
    run(0.1f);
    EXPECT_TRUE(popup.activeInHierarchy());
    EXPECT_EQ(logs.count("插屏1"), 1);
    // Brackets the interstitial the same way: none at 1.45 s from the opening of the scene, one at
    // 1.6 s.
    run(0.7f);
    EXPECT_EQ(inserts(), 0);
    run(0.15f);
    EXPECT_EQ(inserts(), 1);
    // Its own control closes it.
    press(element("CloseButton", &popup));
    EXPECT_FALSE(popup.activeInHierarchy());
    run(2.0f);
    EXPECT_EQ(logs.count("插屏1"), 1);
}

TEST_F(InRoundMenus, KillPopupsShowOnceWhenTheLabelReadsTheirCount) {
    struct Case {
        const char* popup;
        std::vector<std::string> labels;
        int shown;
    };
    // A popup needs its exact count and shows once. "10" opens KillPopup1, but its second "10"
    // does not; going from 12 to 9 skips the count and shows nothing; "010" and " 10" fail because
    // the label is compared as text, not as a number. The KillPopup2 rows repeat or skip "4" in
    // the same way.
    const Case cases[] = {
        {"KillPopup1", {"11", "10", "9", "10", "9"}, 1},
        {"KillPopup1", {"12", "9", "8"}, 0},
        {"KillPopup1", {"010", " 10", "10 "}, 0},
        {"KillPopup2", {"5", "4", "3", "4"}, 1},
        {"KillPopup2", {"6", "3"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        SetUp();
        pastStartPopup();
        GameObject& popup = element(c.popup);
        int shown = 0;
        for (const std::string& n : c.labels) {
            setLeft(n);
            if (popup.activeInHierarchy()) {
                ++shown;
                // Closing waits until the interstitial has reached the host, so that inserts()
                // equals the number of showings below.
                run(1.05f);  // its interstitial
                press(element("CloseButton", &popup));
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(inserts(), c.shown);
        // The name is turned into a std::string because comparing two character pointers would
        // compare addresses. The rows avoid the other popup's count, so that one must stay hidden.
        EXPECT_FALSE(element(c.popup == std::string("KillPopup1") ? "KillPopup2" : "KillPopup1")
                         .activeInHierarchy());
    }
}

TEST_F(InRoundMenus, PauseStopsTimeWhileItsInterstitialComesInRealTime) {
    pastStartPopup();
    pause();
    EXPECT_EQ(world().timeScale(), 0.0f);
    // Scaled time must stand still exactly, while the run below still advances the real time that
    // the interstitial waits for: none after 0.9 s, one after 1.05 s.
    const double scaled = world().time().time;
    run(0.9f);
    EXPECT_EQ(inserts(), 0);
    run(0.15f);
    EXPECT_EQ(inserts(), 1);
    EXPECT_EQ(world().time().time, scaled);
    // The shade takes presses: the HUD's pause button under it does nothing.
    press(element("PauseButton"));
    // Longer than the wait of one second, so a second interstitial from that press would show up
    // here.
    run(1.1f);
    EXPECT_EQ(inserts(), 1);

    press(element("ResumeButton", &pausePanel()));
    EXPECT_FALSE(pausePanel().activeInHierarchy());
    EXPECT_EQ(world().timeScale(), 1.0f);
    step();
    EXPECT_GT(world().time().time, scaled);
}

TEST_F(InRoundMenus, PausingBeforeTheStartPopupHoldsItBack) {
    step();
    pause();
    // The popup's delay runs on scaled time, so these two seconds do not count towards it; after
    // resuming it still needs its 0.7 s.
    run(2.0f);
    EXPECT_FALSE(element("StartPopup").activeInHierarchy());
    press(element("ResumeButton", &pausePanel()));
    run(0.75f);
    EXPECT_TRUE(element("StartPopup").activeInHierarchy());
}

TEST_F(InRoundMenus, RestartAndHomeLeaveTheNextSceneAtFullSpeed) {
    struct Case {
        const char* button;
        const char* scene;
        int inserts;  // a second after the press
    };
    const Case cases[] = {{"RestartButton", "InRound", 0}, {"HomeButton", "Menu", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SetUp();
        pastStartPopup();
        pause();
        // Lets the interstitial of the pause itself come and be cleared, so the count at the end
        // belongs to the button alone.
        run(1.1f);
        host().clear();
        // The scene name cannot prove a restart, because "InRound" is replaced by another
        // "InRound"; the load counter can.
        const std::uint64_t loads = world().sceneLoads();
        press(element(c.button, &pausePanel()));
        EXPECT_EQ(world().sceneLoads(), loads + 1);
        EXPECT_EQ(world().sceneName(), c.scene);
        EXPECT_EQ(world().timeScale(), 1.0f);
        // Restart expects none at this point because the new scene's start popup brings its
        // interstitial only after about 1.5 s.
        run(1.05f);
        EXPECT_EQ(inserts(), c.inserts);
    }
    // A fresh copy of the scene shows its popups again.
    open("InRound", [](platform::World& w) { scenes::buildArenaCanvas(w); });
    pastStartPopup();
    setLeft("10");
    EXPECT_TRUE(element("KillPopup1").activeInHierarchy());
}

TEST_F(InRoundMenus, WatchedCoinVideoAddsFourThousandAndClosesTheOffer) {
    pastStartPopup();
    pause();
    GameObject& label = element("t_gold", &pausePanel());
    EXPECT_EQ(label.get<platform::UiText>()->text, "1234");
    run(1.1f);
    host().clear();
    press(element("MoreCoinButton", &pausePanel()));
    GameObject& offer = element(scenes::kCoinOfferName);
    EXPECT_TRUE(offer.activeInHierarchy());
    run(1.05f);
    EXPECT_EQ(inserts(), 1);

    press(element(scenes::kCoinOfferVideoButton, &offer));
    EXPECT_EQ(host().count("showVideo"), 1);
    // A failed video pays nothing and leaves the offer open, so the player can try again with the
    // same button.
    host().notify("onVideoFailed");
    step(5);
    EXPECT_EQ(gold(), 1234);
    EXPECT_TRUE(offer.activeInHierarchy());

    press(element(scenes::kCoinOfferVideoButton, &offer));
    host().notify("onVideoShow");
    host().notify("onVideoComplete");
    step();
    EXPECT_EQ(gold(), 1234 + 4000);
    EXPECT_FALSE(offer.activeInHierarchy());
    // 1234 + 4000: the label on the pause panel follows the reward without the panel being
    // reopened.
    EXPECT_EQ(label.get<platform::UiText>()->text, "5234");
    EXPECT_TRUE(pausePanel().activeInHierarchy());  // still paused under the offer
}

TEST_F(InRoundMenus, EscapeOpensAndClosesThePauseButNeverOverAFrozenRound) {
    pastStartPopup();
    platform::Input& input = engine->input();
    input.pressEscape();
    step();
    EXPECT_TRUE(pausePanel().activeInHierarchy());
    EXPECT_EQ(world().timeScale(), 0.0f);
    input.pressEscape();
    step();
    EXPECT_FALSE(pausePanel().activeInHierarchy());
    EXPECT_EQ(world().timeScale(), 1.0f);

    // Time stands still here without the pause panel being open, and Escape must not open it:
    // resuming from it would set the scale back to 1 and release a round that something else
    // holds.
    world().setTimeScale(0.0f);  // a skill choice holds the round
    input.pressEscape();
    step();
    EXPECT_FALSE(pausePanel().activeInHierarchy());
    world().setTimeScale(1.0f);
}
