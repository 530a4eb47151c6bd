// Bot decisions: goal priorities and timers, pursuit and flight, the sensing volume's diet and
// prey choices, and the relation markers toward the player's creature.
#include <glm/geometric.hpp>

#include "tests/game/bot_fixture.h"

using platform::GameObject;
using platform::Vec3;
using platform::Vec4;

namespace {

// Distance on the ground plane; height is left out so that a goal hanging above a bot can still
// count as near.
float flatDistance(Vec3 a, Vec3 b) {
    return glm::distance(Vec3(a.x, 0.0f, a.z), Vec3(b.x, 0.0f, b.z));
}

}  // namespace

// Walks through pairs of a held and an offered priority. With 20 held, an offer of 25 takes over
// and the priority becomes 25, while an offer of 20 leaves goal, priority and timer as they were.
TEST_F(BotWorldTest, OnlyAStrictlyHigherPriorityReplacesTheGoal) {
    Controll& bot = creature("Bot", Vec3(0.0f), true);
    GameObject& held = marker("held", Vec3(5.0f, 0.0f, 0.0f));
    GameObject& offered = marker("offered", Vec3(-5.0f, 0.0f, 0.0f));
    struct Case {
        int held, offered;
        bool replaced;
    };
    for (const Case c :
         {Case{10, 10, false}, Case{20, 10, false}, Case{20, 20, false}, Case{20, 25, true},
          Case{25, 30, true}, Case{30, 30, false}, Case{30, 25, false}, Case{10, 30, true}}) {
        // The same bot serves all cases, so the priority left by the last one is cleared.
        // Otherwise a held 10 after a 30 would be refused and the case would start from the wrong
        // goal.
        bot.targetPrior = 0;
        bot.BotTarget(held, c.held);
        const float timer = bot.timerBotMove;
        bot.BotTarget(offered, c.offered);
        EXPECT_EQ(bot.Target.is(&offered), c.replaced) << c.held << " then " << c.offered;
        EXPECT_EQ(bot.targetPrior, c.replaced ? c.offered : c.held);
        if (!c.replaced) {
            EXPECT_EQ(bot.timerBotMove, timer) << "an ignored offer keeps the timer";
        }
    }
}

TEST_F(BotWorldTest, GoalTimersAreShortForThePlayerAndShorterInFlight) {
    hero(Vec3(50.0f, 0.0f, 0.0f));
    Controll& bot = creature("Bot", Vec3(0.0f), true);
    GameObject& food = marker("food", Vec3(5.0f, 0.0f, 0.0f), "Food");
    // Starts inside out, with the low end at 100 and the high end at -100, so the first sample
    // sets both ends.
    struct Range {
        float lo = 100.0f, hi = -100.0f;
        void add(float v) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    } ordinary, chasePlayer, flight;
    // The ends of the ranges are checked to within 0.1 s, which takes many samples: if the draw is
    // even over the 5 s from 4.1 to 9.1, such a band catches about 8 of 400.
    for (int i = 0; i < 400; ++i) {
        // BotFear() at the end of the previous pass left the flag set, which would make the next
        // ordinary goal draw a flight timer.
        bot.botfear = false;
        bot.targetPrior = 0;
        bot.BotTarget(food, 20);
        ordinary.add(bot.timerBotMove);
        bot.targetPrior = 0;
        bot.BotTarget(player->gameObject(), 30);
        chasePlayer.add(bot.timerBotMove);
        bot.BotFear();
        // Without this reset the second offer at 30 would lose to the 30 already held, and the
        // sample would repeat the chase timer.
        bot.targetPrior = 0;
        bot.BotTarget(player->gameObject(), 30);
        flight.add(bot.timerBotMove);
    }
    // Each range is covered from end to end and never left.
    EXPECT_GE(ordinary.lo, 4.1f);
    EXPECT_LT(ordinary.lo, 4.2f);
    EXPECT_LE(ordinary.hi, 9.1f);
    EXPECT_GT(ordinary.hi, 9.0f);
    EXPECT_GE(chasePlayer.lo, 1.5f);
    EXPECT_LT(chasePlayer.lo, 1.6f);
    EXPECT_LE(chasePlayer.hi, 4.5f);
    EXPECT_GT(chasePlayer.hi, 4.4f);
    EXPECT_GE(flight.lo, 0.8f);
    EXPECT_LT(flight.lo, 0.9f);
    EXPECT_LE(flight.hi, 3.1f);
    EXPECT_GT(flight.hi, 3.0f);
}

TEST_F(BotWorldTest, ABotWalksStraightToItsWanderPoint) {
    GameObject& far = pivot(Vec3(10.0f, 0.0f, 0.0f));
    Controll& bot = creature("Bot", Vec3(0.0f), true);
    step();
    ASSERT_TRUE(bot.Target.is(&far)) << (bot.Target ? bot.Target->name() : "none");
    EXPECT_EQ(bot.targetPrior, 10);
    int frames = 1;
    // The goal is cleared on arrival, which ends the loop; 500 frames of 0.02 s are a 10 s limit.
    // Ten units at 4 units per second take 2.5 s, so the bound of 3.2 s below leaves about 0.7 s
    // for the turn and stays under the shortest ordinary goal timer of 4.1 s.
    while (bot.Target && frames < 500) {
        step();
        ++frames;
    }
    // Straight there at 4 units per second after a short turn, not the whole goal timer.
    EXPECT_LT(frames * 0.02f, 3.2f);
    EXPECT_LT(glm::distance(bot.transform().position(), far.transform().position()), 0.5f);
    EXPECT_EQ(bot.targetPrior, 10) << "held until the next frame tick finds the goal missing";
}

TEST_F(BotWorldTest, AGoalMoreThanHalfAUnitAboveIsNeverReached) {
    // The two heights lie on either side of the half-unit limit. The rest of the setup is the
    // same, so the height alone decides how the pursuit ends.
    for (const float height : {0.4f, 0.6f}) {
        Controll& bot = creature("Bot", Vec3(0.0f), true);
        GameObject& goal = marker("goal", Vec3(4.0f, height, 0.0f));
        step();
        bot.BotTarget(goal, 20);
        // Turns the timer into frames of 0.02 s: 4.1 s is about 205 frames and 9.1 s about 455,
        // both well under the loop's limit of 1000. Walking 4 units takes about 50 frames, less
        // than half of even the shortest timer, so reaching the goal and running out of time
        // cannot be confused.
        const int timerFrames = static_cast<int>(bot.timerBotMove / 0.02f);
        int frames = 0;
        float closest = 100.0f;
        while (bot.Target.is(&goal) && frames < 1000) {
            step();
            ++frames;
            // Measured flat, so the closest approach tells whether the bot came under the goal,
            // whichever height is being tried.
            closest = std::min(closest, flatDistance(bot.transform().position(), Vec3(4.0f, 0, 0)));
        }
        EXPECT_LT(closest, 0.6f) << "the bot comes right under the goal";
        if (height < 0.5f) {
            EXPECT_LT(frames, timerFrames / 2) << "reached on the way";
        } else {
            EXPECT_NEAR(frames, timerFrames, 2) << "only the goal timer ends the pursuit";
        }
        // Both objects go, and a frame passes, before the next height is tried with a new bot at
        // the same place.
        world().destroy(bot.gameObject());
        world().destroy(goal);
        step();
    }
}

TEST_F(BotWorldTest, AFleeingBotRunsAwayUntilItsTimerEndsThenWanders) {
    GameObject& wander = pivot(Vec3(0.0f, 0.0f, -40.0f));
    Controll& bot = creature("Bot", Vec3(0.0f), true);
    Controll& danger = creature("Danger", Vec3(3.0f, 0.0f, 0.0f), false, 5);
    step();
    // The bot may already hold a goal after the first frame, and clearing the priority makes sure
    // that the danger is accepted.
    bot.targetPrior = 0;
    // Fear has to come before the goal, because BotTarget() draws the short flight timer only when
    // the flag is already set.
    bot.BotFear();
    bot.BotTarget(danger.gameObject(), 30);
    // Kept for two checks. With a timer of 2 s the flag must drop after about 100 frames, and the
    // bot must be more than 3 + 2 * 2 = 7 units from the danger; running at 4 units per second for
    // the whole time would give 11, so the turn has room.
    const float timer = bot.timerBotMove;
    int frames = 0;
    while (bot.botfear && frames < 500) {
        step();
        ++frames;
    }
    EXPECT_NEAR(frames * 0.02f, timer, 0.03f);
    // Running away at 4 units per second once turned round.
    EXPECT_GT(flatDistance(bot.transform().position(), danger.transform().position()),
              3.0f + 2.0f * timer);
    // The end of the flight clears the goal as well as the fear, and it takes one more frame to
    // pick the wander point.
    EXPECT_FALSE(bot.Target);
    step();
    EXPECT_TRUE(bot.Target.is(&wander));
    EXPECT_FALSE(bot.botfear);
}

TEST_F(BotWorldTest, FearIgnoredByAChaseStillTurnsTheChaseIntoFlight) {
    Controll& bot = creature("Bot", Vec3(0.0f), true, 3);
    Controll& prey = creature("Prey", Vec3(6.0f, 0.0f, 0.0f), false, 1);
    Controll& danger = creature("Danger", Vec3(0.0f, 0.0f, 30.0f), false, 5);
    step();
    ASSERT_TRUE(bot.Target.is(&prey.gameObject())) << "prey entering the volume is hunted";
    // The hunt is set again at 30 so that the danger, offered at 30 too, cannot replace it.
    bot.targetPrior = 0;
    bot.BotTarget(prey.gameObject(), 30);
    const float chaseTimer = bot.timerBotMove;
    // Fear changes neither goal nor timer. It reverses the movement relative to whatever goal is
    // held, and as the danger is refused, that goal is still the prey.
    bot.BotFear();
    bot.BotTarget(danger.gameObject(), 30);  // ignored: equal priority
    EXPECT_TRUE(bot.Target.is(&prey.gameObject()));
    EXPECT_EQ(bot.timerBotMove, chaseTimer);
    // In 60 frames, or 1.2 s, the gap has to grow from 6 to more than 8 units. The timer was drawn
    // before the fear, from the longer ordinary range, so the flight is still going on at the end.
    step(60);
    EXPECT_GT(flatDistance(bot.transform().position(), prey.transform().position()), 8.0f)
        << "the bot runs from its prey";
    EXPECT_TRUE(bot.botfear);
}

TEST_F(BotWorldTest, ARemovedGoalCountsAsNone) {
    GameObject& wander = pivot(Vec3(0.0f, 0.0f, -40.0f));
    Controll& bot = creature("Bot", Vec3(0.0f), true);
    GameObject& food = marker("food", Vec3(8.0f, 0.0f, 0.0f), "Food");
    step();
    bot.BotTarget(food, 20);
    world().destroy(food);
    // The first frame after the removal only has to drop the food as a goal; the wander point is
    // due one frame later.
    step();
    EXPECT_FALSE(bot.Target.is(&food));
    step();
    EXPECT_TRUE(bot.Target.is(&wander));
    // The food was held at 20, and a wander point at 10 could not have replaced it by priority. A
    // goal that is gone must therefore stop counting, priority included.
    EXPECT_EQ(bot.targetPrior, 10);
}

TEST_F(BotWorldTest, SensingPicksFoodByDiet) {
    struct Diet {
        const char* name;
        bool predator, scavenger;
        bool plant, meat, corpse, meatAndCorpse;
    };
    const Diet diets[] = {
        {"herbivore", false, false, true, false, false, false},
        {"predator", true, false, false, true, false, true},
        {"scavenger", false, true, true, false, true, false},
        {"predator scavenger", true, true, false, true, true, true},
    };
    struct Kind {
        bool meat, corpse;
    };
    // The order of these four kinds must match the order of wants below: plant, meat, corpse, then
    // both flags together.
    const Kind kinds[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    std::vector<std::pair<Controll*, GameObject*>> cases;
    // Runs parallel to cases, so each bot and food pair needs exactly one entry here.
    std::vector<bool> expected;
    float x = 0.0f;
    for (const Diet& d : diets) {
        const bool wants[] = {d.plant, d.meat, d.corpse, d.meatAndCorpse};
        for (int k = 0; k < 4; ++k) {
            Controll& bot = creature("Bot", Vec3(x, 0.0f, 0.0f), true, 1, d.predator);
            bot.scavenger = d.scavenger;
            GameObject& food =
                pickup(Vec3(x + 5.0f, 0.0f, 0.0f), "Food", kinds[k].meat, kinds[k].corpse);
            cases.emplace_back(&bot, &food);
            expected.push_back(wants[k]);
            // A gap of 100 units between the setups keeps each bot away from the food laid out for
            // the others.
            x += 100.0f;
        }
        // Evolution pickups suit every diet, above food.
        Controll& bot = creature("Bot", Vec3(x, 0.0f, 0.0f), true, 1, d.predator);
        bot.scavenger = d.scavenger;
        // The plant and the meat lie nearer than the orb, and every diet in the table can eat at
        // least one of them. Each bot thus has a tempting alternative, and the orb must win by its
        // 25 against 20.
        pickup(Vec3(x + 4.0f, 0.0f, 0.0f), "Food", false, false);
        pickup(Vec3(x + 4.0f, 0.0f, 0.0f), "Food", true, false);
        GameObject& orb = pickup(Vec3(x + 5.0f, 0.0f, 0.0f), "Evo");
        cases.emplace_back(&bot, &orb);
        expected.push_back(true);
        x += 100.0f;
    }
    // All twenty setups are laid out first and then judged after this single frame.
    step();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto [bot, goal] = cases[i];
        EXPECT_EQ(bot->Target.is(goal), expected[i]) << "case " << i;
        if (expected[i]) {
            // The priority is checked just for goals that were taken, since a bot that refused its
            // food has no priority from it.
            EXPECT_EQ(bot->targetPrior, goal->tag() == "Evo" ? 25 : 20);
        }
    }
}

TEST_F(BotWorldTest, CachedDietFlagsLagTheOwnerByUpToThreeSeconds) {
    Controll& bot = creature("Bot", Vec3(0.0f), true, 1, false);
    step();
    auto* sense = bot.gameObject().findChild("Sensing")->get<OnBotTrigger>();
    ASSERT_FALSE(sense->predator);
    // Only the bot's own flag changes; the sensing volume still works with the copy it made
    // earlier and refuses meat.
    bot.predator = true;  // as the predator skill would
    GameObject& meat = pickup(Vec3(5.0f, 0.0f, 0.0f), "Food", true, false);
    int frames = 0;
    // The meat lies within reach the whole time, so the bot has to take it up once the copy is
    // renewed, without the food entering the volume again. The limit of 400 frames is 8 s, well
    // past the expected 3 s or 150 frames.
    while (!bot.Target.is(&meat) && frames < 400) {
        step();
        ++frames;
    }
    EXPECT_TRUE(sense->predator);
    EXPECT_NEAR(frames * 0.02f, 3.0f, 0.05f) << "the next copy comes 3 s after the last";
}

TEST_F(BotWorldTest, PoisonousPreyIsHuntedOnlyByTheHungryOrWhenFewAreLeft) {
    struct Case {
        bool poison;
        float food;
        int alive;
        bool hunted;
    };
    // Prey without poison is hunted in any event. For poisonous prey a well-fed bot among 20
    // creatures refuses, and then one condition at a time is changed: food down to 29, or 1
    // creature left.
    const Case cases[] = {{false, 100.0f, 20, true},
                          {true, 100.0f, 20, false},
                          {true, 29.0f, 20, true},
                          {true, 100.0f, 1, true}};
    for (const Case& c : cases) {
        gm->totalPlayers = c.alive;
        Controll& bot = creature("Bot", Vec3(0.0f), true, 2);
        bot.foodCur = c.food;
        Controll& prey = creature("Prey", Vec3(30.0f, 0.0f, 0.0f), false, 1);
        // The poison is set while the prey is still 30 units away, so the bot meets it for the
        // first time with the flag in place.
        prey.poison = c.poison;
        step();
        prey.transform().setPosition(Vec3(6.0f, 0.0f, 0.0f));
        step();
        auto* sense = bot.gameObject().findChild("Sensing")->get<OnBotTrigger>();
        // The drawn value lies between 2 and 7. The cases use 20 and 1 creatures alive, one above
        // and one below that whole range, so the result does not hang on the draw.
        EXPECT_GE(sense->poisonRnd, 2);
        EXPECT_LE(sense->poisonRnd, 7);
        EXPECT_EQ(bot.Target.is(&prey.gameObject()), c.hunted)
            << "poison " << c.poison << " food " << c.food << " alive " << c.alive;
        EXPECT_FALSE(bot.botfear);
        world().destroy(bot.gameObject());
        world().destroy(prey.gameObject());
        step();
    }
}

TEST_F(BotWorldTest, BotsFleeHalfTheTimeFromPredatorsTheyCannotEatAndNeverFromTheHidden) {
    // Entrants by kind: a bigger predator, one of equal level (neither can eat the other), a
    // herbivore and a hidden bigger predator. Each meets many bots, one entrant per bot.
    struct Kind {
        int level;
        bool predator, hidden;
        bool mayScare;
    };
    const Kind kinds[] = {{3, true, false, true},
                          {1, true, false, true},
                          {1, false, false, false},
                          {3, true, true, false}};
    for (const Kind& k : kinds) {
        std::vector<std::pair<Controll*, Controll*>> meetings;
        // The meetings are 100 units apart so that no bot senses the entrant of another. Many are
        // needed because fleeing is decided by chance.
        for (int i = 0; i < 24; ++i) {
            const Vec3 at(100.0f * static_cast<float>(i), 0.0f, 0.0f);
            Controll& bot = creature("Bot", at, true, 1);
            Controll& other =
                creature("Other", at + Vec3(0.0f, 0.0f, 40.0f), false, k.level, k.predator);
            // Set at a distance of 40 units, before the meeting, so that the bot never senses the
            // creature unhidden.
            other.hidden = k.hidden;
            meetings.emplace_back(&bot, &other);
        }
        step();
        // The bots may have moved during the frame, so each entrant is placed 5 units from where
        // its bot stands now and not from where it began.
        for (auto [bot, other] : meetings)
            other->transform().setPosition(bot->transform().position() + Vec3(0.0f, 0.0f, 5.0f));
        step();
        int fled = 0;
        for (auto [bot, other] : meetings) {
            if (bot->botfear) {
                ++fled;
                EXPECT_TRUE(bot->Target.is(&other->gameObject()));
                // A bot that flees must hold the entrant as its goal with a timer from the flight
                // range, which ends at 3.1 s.
                EXPECT_LE(bot->timerBotMove, 3.1f);
            } else if (!k.predator && !k.hidden) {
                // The herbivore is prey to a predator bot of its level.
                EXPECT_TRUE(bot->Target.is(&other->gameObject()));
            } else {
                EXPECT_FALSE(bot->Target.is(&other->gameObject()));
            }
        }
        if (k.mayScare) {
            // Even odds give about 12 of 24. Anything from 5 to 19 passes, which leaves room for
            // chance but still rules out bots that always or never flee.
            EXPECT_GT(fled, 4) << "level " << k.level;
            EXPECT_LT(fled, 20) << "level " << k.level;
        } else {
            EXPECT_EQ(fled, 0) << "level " << k.level << " hidden " << k.hidden;
        }
        for (auto [bot, other] : meetings) {
            world().destroy(bot->gameObject());
            world().destroy(other->gameObject());
        }
        step();
    }
}

TEST_F(BotWorldTest, ThePlayersOwnSensingVolumeRemovesItself) {
    // A level 3 predator with level 1 prey 4 units away is a setup in which a bot would go
    // hunting. The player's creature must get no goal of its own, and its sensing volume is gone
    // after the first frame.
    Controll& me = creature("Player", Vec3(0.0f), false, 3, true, true);
    creature("Prey", Vec3(4.0f, 0.0f, 0.0f), false, 1, false);
    step();
    EXPECT_EQ(me.gameObject().findChild("Sensing"), nullptr);
    EXPECT_FALSE(me.Target);
    EXPECT_EQ(me.targetPrior, 0);
}

TEST_F(BotWorldTest, MarkersDescribeOnlyThePlayersCreature) {
    struct Case {
        int heroLevel;
        bool heroPredator;
        Vec4 color;
        bool attention, eatTarget;
    };
    const Case cases[] = {
        {1, false, Vec4(1.0f, 0.1f, 0.0f, 0.5f), true, false},  // the bot may eat the player
        {3, true, Vec4(0.3f, 1.0f, 0.3f, 0.6f), false, true},   // the player may eat the bot
        {2, true, Vec4(1.0f, 1.0f, 1.0f, 0.4f), false, false},  // neither
    };
    for (const Case& c : cases) {
        // At 12 units the hero is inside the 20-unit range in which the markers are kept up to
        // date. The bot is level 2 in all cases, so the hero's level and diet decide who may eat
        // whom.
        hero(Vec3(12.0f, 0.0f, 0.0f), c.heroLevel, c.heroPredator);
        Controll& bot = creature("Bot", Vec3(0.0f), true, 2);
        // Another bot, nearer and weaker, that this bot could eat: it changes nothing.
        creature("Weak", Vec3(-3.0f, 0.0f, 0.0f), true, 1, false);
        step();
        EXPECT_EQ(bot.s_indicate->color, c.color) << "hero level " << c.heroLevel;
        EXPECT_EQ(bot.attention->activeSelf(), c.attention);
        EXPECT_EQ(bot.eatTarget->activeSelf(), c.eatTarget);

        // At 20 units or more the markers keep their last state.
        player->transform().setPosition(Vec3(20.0f, 0.0f, 0.0f));
        bot.transform().setPosition(Vec3(0.0f));
        // The relation is changed on purpose: a level 1 hero rises to 5 and the others drop to 1.
        // An update at this distance would have to show different markers.
        player->level = c.heroLevel == 1 ? 5 : 1;
        player->predator = true;
        // The 60 frames, or 1.2 s, give a wrong update time to happen.
        step(60);
        EXPECT_EQ(bot.s_indicate->color, c.color);
        EXPECT_EQ(bot.attention->activeSelf(), c.attention);
        // Every creature is removed, the hero included, because the next case makes its own set.
        for (const auto& o : world().objects())
            if (o->get<Controll>()) world().destroy(*o);
        step();
    }
}

TEST_F(BotWorldTest, TheTrackingArrowStartsOnceWithinTwentyUnits) {
    Controll& me = hero(Vec3(25.0f, 0.0f, 0.0f));
    me.tracking = true;
    Controll& bot = creature("Bot", Vec3(0.0f), true);
    auto* pointer = bot.arrow->get<OnArrow>();
    // A full 60 frames are run at each distance, so that 25 units is shown to keep the arrow off
    // for a while and not just on one frame.
    step(60);
    EXPECT_FALSE(bot.playerTrackerDone) << "25 units away";
    EXPECT_FALSE(pointer->doit);
    me.transform().setPosition(Vec3(19.0f, 0.0f, 0.0f));
    step(60);
    EXPECT_TRUE(bot.playerTrackerDone);
    EXPECT_TRUE(pointer->doit);
    // The two references run opposite to what the field names suggest: prnt is the player's
    // creature and Player is the tracked bot.
    EXPECT_TRUE(pointer->prnt.is(&me.gameObject()));
    EXPECT_TRUE(pointer->Player.is(&bot.gameObject()));
}
