// A whole round on the real arena with a player who never moves: the shrinking zone reaches the
// player's spawn point, the countdown runs out and the round is lost and paid.
#include "tests/game/arena_fixture.h"

TEST_F(ArenaTest, StandingPlayerDiesInTheZoneAndIsPaid) {
    presetInts = {{keys::kGold, 700}};
    load("Game0", 3);
    const platform::Ref<platform::GameObject> body = gm->Player;
    int frames = 0;
    while (!gm->gameFinished && frames < 60 * 120) {
        step();
        ++frames;
    }
    ASSERT_TRUE(gm->gameFinished);
    EXPECT_FALSE(gm->won());
    // Bots eat one another meanwhile: the player's place is the one below the survivors.
    const int survivors = static_cast<int>(bots().size());
    EXPECT_EQ(gm->playerNum, survivors + 1);
    EXPECT_EQ(gm->LeaderString[static_cast<std::size_t>(survivors + 1)], "Tester");
    // Zone from 70 to the spawn ring at 45 takes about 38.5 s, then 10 s of countdown.
    EXPECT_NEAR(world().time().time, (70.0 - 45.0) / 0.65 + 10.0, 0.2);
    // The round counter stays at 0 without the analytics sender.
    EXPECT_EQ(gm->gold, GameManager::Payout(survivors + 1, 0));
    EXPECT_EQ(store().getInt(keys::kGold), 700 + gm->gold);
    step();
    EXPECT_FALSE(body);
    EXPECT_EQ(static_cast<int>(bots().size()), survivors);
    EXPECT_NE(world().find("GameFinish"), nullptr);
}

TEST_F(ArenaTest, EveryArenaSceneBuildsARound) {
    for (const char* scene : {"Game0", "Game1", "Game"}) {
        load(scene);
        step();
        EXPECT_EQ(bots().size(), 19u) << scene;
        EXPECT_EQ(gm->skins.size(), 24u) << scene;
        EXPECT_TRUE(sceneLevelSkills) << scene;
        for (const char* name :
             {"Canvas", "UI", "Joystick", "SHKALA", "InfoText", "GameZone", "BotPivotsMove",
              "SkillManager", "t_totalHerb", "t_totalPredator", "t_lvl", "s_eat", "s_evoPick",
              "s_kill", "s_levelUp", "s_bush", "s_end_game", "s_selectSkill", "Main Camera"})
            EXPECT_NE(world().find(name), nullptr) << scene << ": " << name;
    }
}
