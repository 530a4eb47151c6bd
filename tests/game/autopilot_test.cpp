// The autopilot: it steers through the joystick towards pickups and prey, away from danger and
// back into the zone, stands aside while the round is frozen, and plays whole rounds that end.
#include "game/arena/creatures/autopilot.h"
#include "app/headless_round.h"
#include "game/arena/round/on_evo.h"
#include "platform/input/input.h"
#include "scenes/arena_templates.h"
#include "tests/game/arena_fixture.h"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

namespace {

class AutopilotTest : public ArenaTest {
  protected:
    // The round with no pickups and every bot standing still, far from the player.
    void quietRound() {
        load();
        step();
        world().destroy(*world().find("FoodSpawners"));
        for (Controll* b : bots()) {
            b->PlayerStarted = false;
            b->transform().setPosition(Vec3(0.0f, 0.0f, 85.0f));
        }
        player->transform().setPosition(Vec3(0.0f));
        step();
    }
    Autopilot& addPilot() {
        Autopilot& a = world().create("Autopilot").add<Autopilot>();
        step();
        return a;
    }
};

}  // namespace

TEST_F(AutopilotTest, SteersThroughTheJoystickToAnOrbAndEatsIt) {
    quietRound();
    world().instantiate(scenes::orbTemplate(), Vec3(6.0f, 0.0f, 4.0f));
    Autopilot& pilot = addPilot();
    runFor(0.3f);
    EXPECT_TRUE(pilot.pressing());
    EXPECT_TRUE(engine->input().pointerHeld());
    const Vec2 d = pilot.direction();
    EXPECT_NEAR(d.x, 6.0f / std::sqrt(52.0f), 0.05f);
    EXPECT_NEAR(d.y, 4.0f / std::sqrt(52.0f), 0.05f);
    const float evo = player->evoCur;
    runFor(3.0f);
    EXPECT_EQ(world().findWithTag("Evo"), nullptr);
    EXPECT_EQ(player->evoCur, evo + 20.0f);
}

TEST_F(AutopilotTest, GoesForPreyAndTurnsAwayFromCreaturesThatMayEatIt) {
    quietRound();
    Controll* prey = bots()[0];
    Controll* danger = bots()[1];
    // Started, so that the pilot sees them, but rooted to the spot.
    for (Controll* c : {prey, danger}) {
        c->PlayerStarted = true;
        c->Speed = 0.0f;
    }
    prey->level = 1;
    danger->level = player->level + 3;
    prey->transform().setPosition(Vec3(-10.0f, 0.0f, 0.0f));
    danger->transform().setPosition(Vec3(0.0f, 0.0f, 20.0f));
    Autopilot& pilot = addPilot();
    runFor(0.3f);
    EXPECT_LT(pilot.direction().x, -0.9f) << "towards the prey";
    // The danger comes close on the prey's side of the pilot.
    danger->transform().setPosition(player->transform().position() + Vec3(-4.0f, 0.0f, 0.0f));
    runFor(0.3f);
    EXPECT_GT(pilot.direction().x, 0.0f) << "away from the danger";
}

TEST_F(AutopilotTest, HeadsBackIntoTheZone) {
    quietRound();
    player->transform().setPosition(Vec3(gm->gameZone - 1.0f, 0.0f, 0.0f));
    Autopilot& pilot = addPilot();
    runFor(0.3f);
    EXPECT_LT(pilot.direction().x, -0.9f);
    runFor(3.0f);
    EXPECT_LT(glm::length(player->transform().position()), gm->gameZone - 3.0f);
}

TEST_F(AutopilotTest, StandsAsideWhileTheRoundIsFrozen) {
    levelSkills = true;
    load();
    // The player's first level-up opens the skill panel, which freezes the round.
    for (int i = 0; i < 60 && world().timeScale() != 0.0f; ++i)
        step();
    ASSERT_EQ(world().timeScale(), 0.0f);
    Autopilot& pilot = addPilot();
    for (int i = 0; i < 10; ++i) {
        step();
        EXPECT_FALSE(engine->input().pointerHeld()) << "frame " << i;
        EXPECT_FALSE(pilot.pressing());
    }
    world().setTimeScale(1.0f);
    step(2);
    EXPECT_TRUE(pilot.pressing()) << "the finger goes down again once time runs";
}

TEST(AutoplayRound, EndsOnBothStagesAndOneSeedGivesOneLine) {
    int kills = 0;  // a round may end in an early bite, but the pilot does eat
    for (const char* scene : {"Game0", "Game1"})
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            HeadlessRoundOptions o;
            o.scene = scene;
            o.seconds = 300.0;
            o.autoplay = true;
            o.engine.seed = seed;
            HeadlessRoundResult first;
            ASSERT_TRUE(runHeadlessRound(o, first));
            EXPECT_TRUE(first.finished) << scene << " seed " << seed;
            kills += first.kills;
            if (seed == 1) {
                HeadlessRoundResult again;
                ASSERT_TRUE(runHeadlessRound(o, again));
                EXPECT_EQ(formatRoundResult(again), formatRoundResult(first)) << scene;
            }
        }
    EXPECT_GT(kills, 0);
}

TEST(AutoplayRound, WithoutAutoplayThePlayerStandsStill) {
    HeadlessRoundOptions o;
    o.seconds = 5.0;
    HeadlessRoundResult r;
    ASSERT_TRUE(runHeadlessRound(o, r));
    // A bot may eat the player where it stands, but a player who never moves never wins or eats.
    EXPECT_FALSE(r.finished && r.win);
    EXPECT_EQ(r.kills, 0);
}
