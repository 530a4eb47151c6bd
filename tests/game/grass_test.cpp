// Hiding in grass: entering and leaving grass volumes, what hiding shows and parks, the hidden
// bot's food drain, and contact kills that ignore hiding.
#include <cmath>

#include "tests/game/bot_fixture.h"

using platform::GameObject;
using platform::Vec3;

// The patches span x = -3 to 3 and 1 to 7. At x = 2 the creature enters both but rustles once, at
// 5.5 it has left the first and is still in the second, and at 12 it is clear of both.
TEST_F(BotWorldTest, LeavingOneOfTwoOverlappingPatchesShowsAndTheOtherHidesAgain) {
    grass(Vec3(0.0f));
    grass(Vec3(4.0f, 0.0f, 0.0f));  // overlaps the first from x = 1 to 3
    Controll& me = hero(Vec3(2.0f, 0.0f, 0.0f));
    me.camouflage = true;
    step();
    EXPECT_TRUE(me.hidden);
    EXPECT_EQ(count("rustle"), 1);
    EXPECT_EQ(bushPlays(), 1);
    EXPECT_TRUE(me.eyeHidden->activeSelf());

    me.transform().setPosition(Vec3(5.5f, 0.0f, 0.0f));  // inside the second only
    step();
    // Shown on leaving the first (a rustle and the sound), hidden again inside the second.
    EXPECT_TRUE(me.hidden);
    // One from hiding at the start, one from being shown on leaving the first patch, one from
    // hiding again in the second.
    EXPECT_EQ(count("rustle"), 3);
    EXPECT_EQ(bushPlays(), 3);

    me.transform().setPosition(Vec3(12.0f, 0.0f, 0.0f));
    step(3);
    EXPECT_FALSE(me.hidden);
    EXPECT_EQ(count("rustle"), 4);
    EXPECT_EQ(bushPlays(), 4);
    EXPECT_FALSE(me.eyeHidden->activeSelf());
}

// The bot stands in the grass before it has camouflage and does not move afterwards, so hiding has
// to be decided while a creature stays inside, not just when it enters.
TEST_F(BotWorldTest, CamouflageTakenInGrassHidesOnTheNextTick) {
    grass(Vec3(0.0f));
    Controll& bot = creature("Bot", Vec3(1.0f, 0.0f, 0.0f), true, 1, false);
    step(5);
    EXPECT_FALSE(bot.hidden) << "no camouflage, no hiding";
    EXPECT_EQ(count("rustle"), 0);
    bot.camouflage = true;  // as the skill does
    step();
    EXPECT_TRUE(bot.hidden);
    EXPECT_EQ(count("rustle"), 1);
    EXPECT_EQ(bushPlays(), 0) << "only the player's creature plays the grass sound";
    step(5);
    EXPECT_EQ(count("rustle"), 1) << "staying hidden makes no more rustle";
}

TEST_F(BotWorldTest, AHiddenBotsModelIsParkedAndThePlayersStaysInView) {
    grass(Vec3(0.0f));
    Controll& bot = creature("Bot", Vec3(0.0f), true, 1, false);
    Controll& me = hero(Vec3(1.5f, 0.0f, 1.5f), 1, false);
    GameObject& ui = world().create("CharacterUI");
    me.CharacterUI = ui.ref();
    bot.camouflage = me.camouflage = true;
    step();
    ASSERT_TRUE(bot.hidden && me.hidden);
    // Only the model's local position is moved 999 up; the creature itself stays where it is and
    // can still be touched.
    EXPECT_EQ(bot.model->transform().localPosition(), Vec3(0.0f, 999.0f, 0.0f));
    EXPECT_EQ(me.model->transform().localPosition(), Vec3(0.0f));
    EXPECT_FALSE(bot.eyeHidden->activeSelf()) << "a bot's eye marker is never switched on";
    EXPECT_TRUE(me.eyeHidden->activeSelf());
    step();  // the floating UI and the eye marker are placed in the physics tick
    // The floating UI and the eye marker trade places: while the player is hidden the UI is parked
    // at 999 and the marker sits on the creature, and after leaving the grass it is the other way
    // round.
    EXPECT_EQ(ui.transform().position(), Vec3(0.0f, 999.0f, 0.0f));
    EXPECT_EQ(me.eyeHidden->transform().position(), me.transform().position());

    bot.transform().setPosition(Vec3(20.0f, 0.0f, 0.0f));
    me.transform().setPosition(Vec3(-20.0f, 0.0f, 0.0f));
    // Two steps, since the UI and the marker follow in the physics tick after the creature has
    // been shown.
    step(2);
    EXPECT_FALSE(bot.hidden || me.hidden);
    EXPECT_EQ(bot.model->transform().localPosition(), Vec3(0.0f));
    EXPECT_EQ(ui.transform().position(), me.transform().position());
    EXPECT_EQ(me.eyeHidden->transform().position(), Vec3(0.0f, 999.0f, 0.0f));
}

// A hidden bot loses 1 food per second, or 0.02 in a 0.02 s step, until it is at 65 or below.
// During the drain its goal timer is set anew each frame and cannot run out, which is what keeps
// the wander point.
TEST_F(BotWorldTest, AHiddenBotSpendsFoodDownToSixtyFiveAndKeepsItsWanderPoint) {
    grass(Vec3(0.0f));
    pivot(Vec3(0.0f, 0.0f, 200.0f));
    Controll& bot = creature("Bot", Vec3(0.0f), true, 1, false);
    bot.camouflage = true;
    bot.foodCur = 70.0f;
    step();
    ASSERT_TRUE(bot.hidden);
    bot.Speed = 0.0f;                // stay in the grass
    for (int i = 0; i < 200; ++i) {  // 4 s
        step();
        if (bot.foodCur > 65.0f) {
            // Each frame while it drains, the goal timer is a whole number of seconds, 3 to 7.
            EXPECT_EQ(bot.timerBotMove, std::floor(bot.timerBotMove));
            EXPECT_GE(bot.timerBotMove, 3.0f);
            EXPECT_LE(bot.timerBotMove, 7.0f);
        }
    }
    // 201 steps at 0.02 take 70 down to 65.98; the tolerance covers that extra step.
    EXPECT_NEAR(bot.foodCur, 66.0f, 0.03f);
    // Another 2 s would reach about 64 if the drain did not stop at 65.
    step(100);
    EXPECT_LE(bot.foodCur, 65.0f);
    // The drain tests the value before subtracting, so it can overshoot by one step of 0.02; the
    // extra 0.001 allows for float rounding.
    EXPECT_GT(bot.foodCur, 65.0f - 0.021f) << "never more than one frame below 65";
    const float timer = bot.timerBotMove;
    step(10);
    // With the drain over nothing resets the timer, so ten steps of 0.02 s take 0.2 off it.
    EXPECT_NEAR(bot.timerBotMove, timer - 0.2f, 1e-4f) << "the timer runs down again";
}

// The two hidden creatures sit in patches 30 units apart, and the hunter starts at x = 10, outside
// both, so it meets one at a time. The bot comes first because eating the player finishes the
// round.
TEST_F(BotWorldTest, HiddenCreaturesAreStillEatenByContact) {
    grass(Vec3(0.0f));
    grass(Vec3(30.0f, 0.0f, 0.0f));
    Controll& me = hero(Vec3(30.0f, 0.0f, 0.0f), 1);
    Controll& prey = creature("Prey", Vec3(0.0f), true, 1);
    me.camouflage = prey.camouflage = true;
    Controll& hunter = creature("Hunter", Vec3(10.0f, 0.0f, 0.0f), true, 3);
    step();
    ASSERT_TRUE(me.hidden && prey.hidden);
    // Eaten creatures are destroyed, so refs are taken beforehand; the references prey and me must
    // not be used after that.
    const platform::Ref<GameObject> preyRef = prey.gameObject().ref();
    const platform::Ref<GameObject> meRef = me.gameObject().ref();
    hunter.transform().setPosition(Vec3(1.0f, 0.0f, 0.0f));
    step(2);
    EXPECT_FALSE(preyRef) << "the hidden bot is eaten";
    hunter.transform().setPosition(Vec3(31.0f, 0.0f, 0.0f));
    step(2);
    EXPECT_FALSE(meRef) << "the hidden player is eaten";
    EXPECT_TRUE(gm->gameFinished);
}
