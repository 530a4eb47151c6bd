// The headless runner leaving the end screen through the real end panel, as chained rounds do.
#include <gtest/gtest.h>

#include "app/headless_host.h"
#include "app/headless_round.h"
#include "game/arena/hud/player_lables.h"
#include "game/arena/round/game_manager.h"
#include "game/common/settings_keys.h"
#include "tests/game/arena_fixture.h"

namespace {

HeadlessRoundOptions standingRound(EndScreenChoice choice) {
    HeadlessRoundOptions o;
    o.scene = "Game0";
    o.seconds = 120.0;
    o.engine.seed = 3;
    o.endScreen = choice;
    return o;
}

}  // namespace

TEST(HeadlessEndScreen, ThePanelsButtonsLeaveForTheirScenes) {
    struct Case {
        EndScreenChoice choice;
        const char* leftFor;
    };
    const Case cases[] = {{EndScreenChoice::Stay, ""},
                          {EndScreenChoice::Restart, "Game0"},
                          {EndScreenChoice::Home, "Menu"}};
    HeadlessRoundResult stayed;
    ASSERT_TRUE(runHeadlessRound(standingRound(EndScreenChoice::Stay), stayed));
    for (const Case& c : cases) {
        HeadlessRoundResult r;
        ASSERT_TRUE(runHeadlessRound(standingRound(c.choice), r));
        EXPECT_EQ(r.leftFor, c.leftFor);
        // Leaving changes nothing of the round's own result line.
        EXPECT_EQ(formatRoundResult(r), formatRoundResult(stayed));
    }
    EXPECT_TRUE(stayed.finished);
}

TEST(HeadlessEndScreen, RestartChainsRoundsOnOneEngine) {
    const HeadlessRoundOptions o = standingRound(EndScreenChoice::Restart);
    platform::Engine engine(o.engine);
    scriptHeadlessHost(engine);
    ASSERT_TRUE(engine.world().loadSceneNow(o.scene));
    HeadlessRoundResult first, second;
    ASSERT_TRUE(playHeadlessRound(engine, o, first));
    ASSERT_EQ(first.leftFor, "Game0");
    const int goldAfterFirst = engine.settings().getInt(keys::kGold);
    ASSERT_TRUE(playHeadlessRound(engine, o, second));
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.leftFor, "Game0");
    // Each round's time counts from its own start, and each round pays. A standing player is
    // eaten or dies in the zone within 38.5 s of shrinking and 10 s of countdown.
    EXPECT_LE(first.seconds, (70.0 - 45.0) / 0.65 + 10.2);
    EXPECT_LE(second.seconds, (70.0 - 45.0) / 0.65 + 10.2);
    EXPECT_EQ(engine.settings().getInt(keys::kGold), goldAfterFirst + second.gold);
    EXPECT_EQ(engine.world().timeScale(), 1.0f);
}

TEST_F(ArenaTest, LostRoundShowsThePlayersPlaceAndPayoutOnTheEndPanel) {
    load("Game0", 3);
    while (!gm->gameFinished && world().time().time < 120.0)
        step();
    ASSERT_TRUE(gm->gameFinished);
    step();  // the panel starts
    platform::GameObject* panel = world().find("GameFinish");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->findDescendant("t_gold")->get<platform::UiText>()->text, "500");
    const auto& lines = panel->findDescendant("Ranking")->get<PlayerLables>()->ptf;
    EXPECT_EQ(lines[0]->t_num->text, std::to_string(gm->playerNum));
    EXPECT_EQ(lines[0]->playerName->text, "Tester");
    EXPECT_EQ(lines[0]->bg->color, PlayerTextFinish::kPlayerColor);
    // The in-round menus went with the HUD: no pausing behind the end panel.
    EXPECT_FALSE(world().find("UI"));
    EXPECT_FALSE(world().find("PausePanel"));
}
