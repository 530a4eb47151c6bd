// The kill rule as a table, and what a bite does on the real arena: death, immortality, a tail
// drop, poison and the player's reward.
#include <array>

#include "game/arena/hud/info_text.h"
#include "game/arena/hud/shkala.h"
#include "platform/ui/ui_text.h"
#include "tests/game/arena_fixture.h"

using platform::GameObject;
using platform::Vec3;

namespace {

// Checks who may eat whom, first by calling CheckKill on bare creatures and then through physics
// contacts in the arena. The rule tests copy these flags into the two creatures of a small private
// world, a new one for every pair. The contact tests prepare one bot and the player, move the bot
// next to the player and let a physics step report the touch. The outcome is read from the
// creatures, the round manager, the sound counts and the HUD, so the number of steps after a touch
// matters.
struct Flags {
    bool predator;
    bool biggest;
    bool flight;
    int level;
};

// Two bare creatures in a world of their own: the rule reads nothing but their fields.
struct Pair {
    // Members are initialised in the order they are declared, so the world must come before the
    // objects it creates, and the objects before the components added to them.
    platform::World world{1};
    GameObject& killer = world.create("killer");
    GameObject& target = world.create("target");
    Controll& k = killer.add<Controll>();
    Controll& t = target.add<Controll>();

    void set(Controll& c, const Flags& f) {
        c.predator = f.predator;
        c.biggest = f.biggest;
        c.flight = f.flight;
        c.level = f.level;
    }
};

}  // namespace

TEST(KillRule, Table) {
    struct Case {
        const char* name;
        Flags killer;
        Flags target;
        bool kills;
    };
    // The rows fix an order of precedence. Only a predator kills; being biggest outweighs flight,
    // and flight outweighs level. When those are even, a herbivore falls at any level, while a
    // predator must be of a strictly lower level.
    const Case cases[] = {
        {"herbivore never kills", {false, false, false, 9}, {false, false, false, 1}, false},
        {"herbivore, even when biggest", {false, true, true, 9}, {false, false, false, 1}, false},
        {"biggest eats a flying higher predator",
         {true, true, false, 1},
         {true, false, true, 5},
         true},
        {"biggest target, killer not", {true, false, true, 9}, {false, true, false, 1}, false},
        {"flying target, killer grounded", {true, false, false, 9}, {false, false, true, 1}, false},
        {"both fly: herbivore of any level", {true, false, true, 1}, {false, false, true, 7}, true},
        {"both biggest, target flies", {true, true, false, 9}, {false, true, true, 1}, false},
        {"herbivore target of higher level",
         {true, false, false, 1},
         {false, false, false, 5},
         true},
        {"predator target of lower level", {true, false, false, 3}, {true, false, false, 2}, true},
        {"predator target of equal level", {true, false, false, 3}, {true, false, false, 3}, false},
        {"both biggest predators of equal level",
         {true, true, false, 3},
         {true, true, false, 3},
         false},
        {"both biggest, lower predator", {true, true, false, 4}, {true, true, false, 3}, true},
    };
    for (const Case& c : cases) {
        Pair p;
        p.set(p.k, c.killer);
        p.set(p.t, c.target);
        EXPECT_EQ(p.k.CheckKill(p.target), c.kills) << c.name;
    }
}

TEST(KillRule, NeverTrueBothWays) {
    std::vector<Flags> all;
    // Bits 0, 1 and 2 hold predator, biggest and flight. With three levels that gives 24 states,
    // so the loops below try 576 ordered pairs, including two creatures in the same state.
    for (int bits = 0; bits < 8; ++bits)
        for (int level = 1; level <= 3; ++level)
            all.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, level});
    int either = 0;
    for (const Flags& a : all)
        for (const Flags& b : all) {
            Pair p;
            p.set(p.k, a);
            p.set(p.t, b);
            const bool ab = p.k.CheckKill(p.target);
            const bool ba = p.t.CheckKill(p.killer);
            // If both directions held, two touching creatures would each have the right to eat the
            // other.
            ASSERT_FALSE(ab && ba) << "predator " << a.predator << "/" << b.predator << " biggest "
                                   << a.biggest << "/" << b.biggest << " flight " << a.flight << "/"
                                   << b.flight << " level " << a.level << "/" << b.level;
            either += ab || ba;
        }
    EXPECT_GT(either, 0);  // the rule is not simply always false
}

// Bites on the real arena: the player against the first bot, with the pickups cleared away so
// that only the bite changes the meters.
class ContactTest : public ArenaTest {
  protected:
    // The first step has to come before the fields are set: starting a creature adds points and
    // can raise its level, which would overwrite or shift the values chosen here.
    void SetUp() override {
        load();
        step();  // the round starts
        world().destroy(*world().find("FoodSpawners"));
        // A Ref turns empty once its creature is destroyed, which is how the tests see that the
        // bot is gone. A plain pointer would dangle.
        bot = bots().front()->ref<Controll>();
        // The other bots stand still: their frame work stops, their bodies stay.
        for (Controll* b : bots())
            if (b != bot.get()) b->PlayerStarted = false;
        step();
        bot->level = 1;
        player->level = 2;
        player->evoCur = 0.0f;
        farFromPlayer = player->transform().position() + Vec3(20.0f, 0.0f, 0.0f);
        bot->transform().setPosition(farFromPlayer);
        step();
    }
    // Puts the bot against the player; the touch is reported in the next physics step.
    void touch() {
        bot->transform().setPosition(player->transform().position() + Vec3(1.0f, 0.0f, 0.0f));
        step();
    }
    // The bot may have been eaten by now, so the move is conditional, but the step runs either
    // way. It lets the physics see the pair apart before the next touch.
    void separate() {
        if (bot) bot->transform().setPosition(farFromPlayer);
        step();
    }
    std::string message() {
        return world().find("InfoText")->get<InfoText>()->t_info->get<platform::UiText>()->text;
    }
    platform::Ref<Controll> bot;
    Vec3 farFromPlayer{0.0f};
};

TEST_F(ContactTest, PlayerEatsLowerBotAndGainsTwentyFiveTimesItsMultiplier) {
    // 25 points times 2 makes 50, which stays under the 100 that a level costs, so the meter shows
    // the whole reward.
    player->evoCoef = 2.0f;
    const int killsBefore = plays("s_kill");
    touch();
    // The bite happens in the step inside touch(); this further step gives the dead bot time to
    // leave the world.
    step();
    EXPECT_FALSE(bot) << "the bot is removed";
    EXPECT_EQ(player->kills, 1);
    EXPECT_FLOAT_EQ(player->evoCur, 50.0f);
    EXPECT_EQ(plays("s_kill"), killsBefore + 1);
    EXPECT_NE(world().find("KillEffect"), nullptr);
    EXPECT_NE(world().find("Corpse"), nullptr);
    EXPECT_TRUE(player->PlayerStarted);
}

TEST_F(ContactTest, ImmortalOrRefusedTargetIsLeftUntouched) {
    for (const char* why : {"immortal", "equal level"}) {
        // In the first pass the bot keeps level 1 against the player's 2, so only immortality can
        // refuse the bite. In the second it is mortal and the equal level has to do it.
        if (std::string(why) == "immortal")
            bot->immortal = true;
        else
            bot->level = player->level;
        const int sounds = plays("s_kill");
        touch();
        separate();
        ASSERT_TRUE(bot) << why;
        EXPECT_TRUE(bot->PlayerStarted) << why;
        EXPECT_EQ(player->kills, 0) << why;
        EXPECT_EQ(player->evoCur, 0.0f) << why;
        EXPECT_EQ(plays("s_kill"), sounds) << why;
        EXPECT_EQ(world().find("KillEffect"), nullptr) << why;
        // Both fields go back to their setup values so that the second pass tests its own reason
        // alone.
        bot->immortal = false;
        bot->level = 1;
    }
}

TEST_F(ContactTest, TailDropSavesTheVictimOnceAndRewardsTheEater) {
    bot->tailDropping = true;
    touch();
    EXPECT_TRUE(bot->PlayerStarted);
    EXPECT_TRUE(bot->immortal);
    // The burst starts at 8 and may already have fallen for a frame, hence the tolerance.
    EXPECT_NEAR(bot->tailDropSpeed, 8.0f, 0.1f);
    EXPECT_EQ(message(), "ENEMY DROPPED TAIL");
    // The eater gets the full 25 points for a dropped tail, although no kill is counted below.
    EXPECT_FLOAT_EQ(player->evoCur, 25.0f);
    EXPECT_EQ(player->kills, 0);
    EXPECT_NE(world().find("KillEffect"), nullptr);

    // A second touch while immortal (its first 0.24 s) does nothing.
    separate();
    touch();
    EXPECT_TRUE(bot->immortal);
    EXPECT_TRUE(bot->PlayerStarted);
    EXPECT_FLOAT_EQ(player->evoCur, 25.0f);

    // Once the burst has fallen below 7 the next touch kills.
    separate();
    runFor(0.25f);
    EXPECT_FALSE(bot->immortal);
    touch();
    step();
    EXPECT_FALSE(bot);
    EXPECT_EQ(player->kills, 1);
}

TEST_F(ContactTest, PoisonousVictimLowersThePlayersFoodRateWithMessageAndTwoSounds) {
    bot->poison = true;
    const int sounds = plays("s_kill");
    touch();
    EXPECT_EQ(player->foodRate, -4);
    EXPECT_EQ(plays("s_kill"), sounds + 2);  // poison, then the kill
    EXPECT_EQ(message(), "YOU ARE POISONED");
    auto* meters = world().find("SHKALA")->get<Shkala>();
    EXPECT_EQ(meters->t_fooRate->text, "-4");
    // The rate returns to 0 on a cycle of 2.5 seconds, so 2.6 seconds is enough wherever in the
    // cycle the bite fell.
    runFor(2.6f);
    EXPECT_EQ(player->foodRate, 0);
}

TEST_F(ContactTest, BotThatMayEatThePlayerEndsTheRound) {
    // Level 5 against the player's 2 turns the rule round: the same touch now feeds the bot.
    bot->level = 5;
    touch();
    step();
    EXPECT_TRUE(gm->gameFinished);
    EXPECT_FALSE(gm->won());
    EXPECT_EQ(bot->kills, 1);
}
