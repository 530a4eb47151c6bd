// The end-of-round panel on a small scene: a round manager that holds a finished ranking, the
// canvas, and the real panel template placed under it as the round manager places it.
#include <string>
#include <vector>

#include "game/arena/hud/game_finish.h"
#include "game/arena/hud/player_lables.h"
#include "game/arena/round/game_manager.h"
#include "scenes/arena_templates.h"
#include "scenes/ui_sheet.h"
#include "tests/game/screen_fixture.h"

using platform::GameObject;
using platform::Vec3;
using platform::Vec4;

namespace {

// Opens the end-of-round panel over a prepared ranking and checks its lines, stage circles,
// advertisements, payout and buttons. Each test calls make() first, then openPanel, which builds
// the scene, hangs the panel on the canvas and takes a step so that it starts. Stored values the
// panel reads when it starts must be set before openPanel. The host records the advertisements
// asked for, and the tests answer for it by sending the video notices.
const Vec4 kLit = GameFinish::kLitColor;
const Vec4 kPurple = PlayerTextFinish::kPlayerColor;

class EndScreen : public ScreenFixture {
  protected:
    /// Opens the panel for a player on `place`; every place holds "bot<place>" except the
    /// player's, which holds the stored nickname. `also` gives other places the same nickname.
    GameObject& openPanel(int place, std::vector<int> also = {}, const std::string& payout = "0") {
        store().setString(keys::kNickname, "Tester");
        open("Ranking", [=](platform::World& w) {
            scenes::ui::canvas(w);
            auto& gm = w.create("GameManager").add<GameManager>();
            gm.menu = true;
            // Places count from 1, so the list needs one entry more than there are places and
            // entry 0 goes unused.
            gm.LeaderString.resize(GameManager::kPlaces + 1);
            for (int p = 1; p <= GameManager::kPlaces; ++p)
                gm.LeaderString[p] = "bot" + std::to_string(p);
            // Written after the loop, so that the nickname replaces the bot name already put at
            // this place.
            gm.LeaderString[place] = "Tester";
            for (int p : also)
                gm.LeaderString[p] = "Tester";
            gm.playerNum = place;
        });
        GameObject& panel =
            world().instantiate(scenes::endPanelTemplate(), std::nullopt, std::nullopt,
                                &world().find("Canvas")->transform(), true);
        // The payout enters the panel only as the text of this label. The doubling tests set the
        // same amount as stored gold and expect it to be added once more.
        panel.findDescendant("t_gold")->get<platform::UiText>()->text = payout;
        step();  // the panel starts
        return panel;
    }
    std::vector<PlayerTextFinish*> lines(GameObject& panel) {
        std::vector<PlayerTextFinish*> out;
        for (const auto& l : panel.findDescendant("Ranking")->get<PlayerLables>()->ptf)
            out.push_back(l.get());
        return out;
    }
    int litCircles(GameObject& panel) {
        int lit = 0;
        bool gap = false;
        for (const auto& c : panel.get<GameFinish>()->circles) {
            // The first unlit circle sets the gap, and a lit one after it fails the check. The
            // count alone would not notice a hole in the row.
            const bool on = c->color == kLit;
            EXPECT_FALSE(on && gap) << "circles light from the left";
            gap = gap || !on;
            lit += on;
        }
        return lit;
    }
};

}  // namespace

TEST_F(EndScreen, RankingStartsAtThePlayersPlaceAndStopsAtTheLast) {
    struct Case {
        int place;
        std::vector<int> sharedNickname;  // bots that carry the player's nickname
    };
    const Case cases[] = {{1, {}}, {15, {}}, {20, {}}, {15, {17}}};
    make();
    for (const Case& c : cases) {
        GameObject& panel = openPanel(c.place, c.sharedNickname);
        const std::vector<PlayerTextFinish*> ptf = lines(panel);
        ASSERT_EQ(ptf.size(), 10u);
        const int filled = std::min(10, GameManager::kPlaces + 1 - c.place);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("place " + std::to_string(c.place) + ", line " + std::to_string(i));
            const PlayerTextFinish& line = *ptf[static_cast<std::size_t>(i)];
            const int place = c.place + i;
            // Highlighting goes by nickname, not by place, so a bot with the same name gets the
            // player's colour and size as well.
            const bool mine =
                i == 0 || std::count(c.sharedNickname.begin(), c.sharedNickname.end(), place) > 0;
            if (i >= filled) {
                EXPECT_EQ(line.t_num->text, "-");  // the template's content
                EXPECT_EQ(line.playerName->text, "-");
                EXPECT_NE(line.bg->color, kPurple);
                EXPECT_FALSE(line.gameObject().activeInHierarchy()) << "an empty row is drawn";
                continue;
            }
            EXPECT_TRUE(line.gameObject().activeInHierarchy());
            EXPECT_EQ(line.t_num->text, std::to_string(place));
            EXPECT_EQ(line.playerName->text, mine ? "Tester" : "bot" + std::to_string(place));
            EXPECT_EQ(line.bg->color == kPurple, mine);
            EXPECT_FLOAT_EQ(line.transform().localScale().x, mine ? 1.1f : 1.0f);
        }
    }
}

TEST_F(EndScreen, CirclesCountRoundsTowardsTheNextStage) {
    struct Case {
        int lvlCount, lit;
        bool unlocks;
    };
    // Twenty rounds make a stage. A multiple of 20 shows a full row and unlocks, where a plain
    // remainder would show none; 21 starts again with one circle, and 0 lights nothing and unlocks
    // nothing.
    const Case cases[] = {{1, 1, false},  {19, 19, false}, {20, 20, true}, {21, 1, false},
                          {40, 20, true}, {41, 1, false},  {0, 0, false}};
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE("lvl_count " + std::to_string(c.lvlCount));
        // Reset for each case, because an unlock in an earlier one would leave the stage at 1 and
        // spoil the comparison.
        store().setInt(keys::kStageNum, 0);
        store().setInt(keys::kLvlCount, c.lvlCount);
        GameObject& panel = openPanel(5);
        EXPECT_EQ(panel.get<GameFinish>()->circles.size(), 20u);
        EXPECT_EQ(litCircles(panel), c.lit);
        EXPECT_EQ(store().getInt(keys::kStageNum), c.unlocks ? 1 : 0);
        EXPECT_EQ(store().getInt(keys::kLvlCount), c.lvlCount);  // the panel only reads it
    }
}

TEST_F(EndScreen, OpeningAsksForAnInterstitialAfterOneSecond) {
    make();
    openPanel(3);
    // 0.9 seconds ends just short of the mark, and the next 0.15 carries the total to 1.05, just
    // past it.
    run(0.9f);
    EXPECT_EQ(inserts(), 0);
    run(0.15f);
    EXPECT_EQ(inserts(), 1);
}

TEST_F(EndScreen, WatchedVideoPaysThePayoutAgainAndGoesToTheMenu) {
    make();
    store().setInt(keys::kGold, 500);  // the round has paid its 500 already
    GameObject& panel = openPanel(20, {}, "500");
    run(1.1f);  // the opening interstitial is out of the way
    // Emptying the host's records makes the counts below start from zero, without the opening
    // interstitial.
    host().clear();
    press(element(scenes::kEndPanelDoubleButton, &panel));
    EXPECT_EQ(host().count("showVideo"), 1);
    EXPECT_EQ(gold(), 500);  // nothing before the host reports the end of the video
    host().notify("onVideoShow");
    host().notify("onVideoComplete");
    step();
    EXPECT_EQ(gold(), 1000);
    EXPECT_EQ(world().sceneName(), "Menu");
    EXPECT_EQ(menuLoads, 1);
    run(0.9f);
    EXPECT_EQ(inserts(), 0);
    run(0.15f);
    EXPECT_EQ(inserts(), 1);
    // Further frames must not pay a second time for the same video.
    step(10);
    EXPECT_EQ(gold(), 1000);
}

TEST_F(EndScreen, WithAdsOffTheDoubledRewardComesAtOnce) {
    make(0);
    store().setInt(keys::kGold, 3000);
    GameObject& panel = openPanel(1, {}, "3000");
    press(element(scenes::kEndPanelDoubleButton, &panel));
    // No notice is sent here: with advertisements off, the press alone has to pay the second 3000.
    step();
    EXPECT_EQ(gold(), 6000);
    EXPECT_EQ(world().sceneName(), "Menu");
}

TEST_F(EndScreen, FailedOrClosedVideoChangesNothing) {
    for (const char* notice : {"onVideoFailed", "onVideoClose"}) {
        SCOPED_TRACE(notice);
        // A fresh start for each notice, since the counts of videos and the gold below are
        // absolute numbers.
        make();
        store().setInt(keys::kGold, 1300);
        GameObject& panel = openPanel(18, {}, "1300");
        const std::uint64_t loads = world().sceneLoads();
        press(element(scenes::kEndPanelDoubleButton, &panel));
        host().notify(notice);
        step(30);
        EXPECT_EQ(gold(), 1300);
        EXPECT_EQ(world().sceneLoads(), loads);
        EXPECT_TRUE(panel.activeInHierarchy());
        // The panel keeps all its buttons: a second try can still pay.
        press(element(scenes::kEndPanelDoubleButton, &panel));
        // Two requests in all, one from each press, which shows that the failed first try did not
        // leave the button blocked.
        EXPECT_EQ(host().count("showVideo"), 2);
        host().notify("onVideoComplete");
        step();
        EXPECT_EQ(gold(), 2600);
    }
}

TEST_F(EndScreen, RestartReloadsTheArenaAndHomeGoesToTheMenuWithAnInterstitial) {
    make();
    GameObject& first = openPanel(7);
    const std::uint64_t loads = world().sceneLoads();
    press(element(scenes::kEndPanelRestartButton, &first));
    EXPECT_EQ(world().sceneLoads(), loads + 1);
    EXPECT_EQ(world().sceneName(), "Ranking");
    EXPECT_EQ(menuLoads, 0);

    // The restart replaced the scene that held the first panel, so the Home button needs a newly
    // opened one.
    GameObject& second = openPanel(7);
    // Lets the opening interstitial pass before the records are emptied, so the one counted at the
    // end belongs to the way to the menu.
    run(1.1f);
    host().clear();
    press(element(scenes::kEndPanelHomeButton, &second));
    EXPECT_EQ(world().sceneName(), "Menu");
    run(1.05f);
    EXPECT_EQ(inserts(), 1);
}
