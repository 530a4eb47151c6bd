// A fair first minute: no bot can hunt the player's creature where the round starts, no bot
// starts a single pickup from outranking it, and a player who has not moved yet is neither
// outranked nor eaten at once.
#include <glm/geometric.hpp>

#include <algorithm>

#include "game/arena/round/on_evo.h"
#include "game/arena/skills/skill_panel_pilot.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "scenes/arena_templates.h"
#include "tests/game/arena_fixture.h"

namespace {

// The radius of the bot's sensing volume, which is how far it notices prey.
float sensingReach(Controll& bot) {
    for (platform::Transform* child : bot.transform().children())
        if (auto* sense = child->gameObject().get<platform::SphereCollider>();
            sense && sense->isTrigger)
            return sense->radius;
    return 0.0f;
}

// The most evolution any one pickup lying in the arena gives (before the eater's multiplier).
int biggestPickup(platform::World& w) {
    int biggest = 0;
    for (const char* tag : {"Evo", "Food"})
        for (platform::GameObject* g : w.findAllWithTag(tag))
            if (auto* pickup = g->get<OnEvo>()) biggest = std::max(biggest, pickup->evoCount);
    return biggest;
}

}  // namespace

TEST_F(ArenaTest, NoBotStartsWithinHuntingReachOfThePlayer) {
    // Every row of the difficulty table, on both stages: the stored counter is the rounds played.
    for (int played : {0, 3, 10, 20, 40, 500})
        for (const char* scene : {"Game0", "Game1"}) {
            SCOPED_TRACE(testing::Message() << scene << " after " << played << " rounds");
            presetInts = {{keys::kLvlCount, played}};
            load(scene, static_cast<std::uint64_t>(played) + 11);
            step();
            const float body = player->gameObject().get<platform::SphereCollider>()->radius;
            ASSERT_EQ(bots().size(), 19u);
            for (Controll* b : bots()) {
                const float reach = sensingReach(*b);
                EXPECT_FLOAT_EQ(reach, scenes::arenaDifficulty(played + 1).botSensing);
                EXPECT_GT(glm::distance(b->transform().position(), player->transform().position()),
                          reach + body);
            }
        }
}

TEST_F(ArenaTest, NoBotStartsOnePickupFromOutrankingThePlayer) {
    // A bot finds its first pickup a second or two after the start, the player needs five for its
    // first level: a banked meter that one pickup turns into a level would outrank the player
    // before it has had a chance.
    for (int played : {0, 3, 10, 20, 40, 500})
        for (const char* scene : {"Game0", "Game1"}) {
            SCOPED_TRACE(testing::Message() << scene << " after " << played << " rounds");
            presetInts = {{keys::kLvlCount, played}};
            load(scene, static_cast<std::uint64_t>(played) + 5);
            step();
            const int pickup = biggestPickup(world());
            ASSERT_GT(pickup, 0);
            for (Controll* b : bots()) {
                ASSERT_LE(b->level, player->level);
                const int gain = static_cast<int>(b->evoCoef * static_cast<float>(pickup));
                const bool levels = b->evoCur + static_cast<float>(gain) >= Controll::kEvoPerLevel;
                EXPECT_LE(b->level + (levels ? 1 : 0), player->level)
                    << "meter " << b->evoCur << ", multiplier " << b->evoCoef;
            }
        }
}

TEST_F(ArenaTest, AnIdlePlayerIsNotOutrankedOrEatenAtOnce) {
    // Counted from when the first skill choice closes, for a player who does not move: in the
    // first five seconds no more than `outranking` bots (a third of them at most) climb above it,
    // and it is still alive after `alive` seconds. Later rounds are harder to win through the bots'
    // growth over the round, not by outranking the player before it could take a pickup; once bots
    // do outrank it, a player who stands still may be eaten, so there the check ends with the
    // window.
    struct Opening {
        int played;  // rounds before this one
        int outranking;
        double alive;
    };
    constexpr double kOutrankWindow = 5.0;
    constexpr Opening kOpenings[] = {
        {0, 0, 10.0},
        {1, 0, 10.0},
        {2, 0, 10.0},
        {3, 6, kOutrankWindow},
        {10, 6, kOutrankWindow},
        {20, 6, kOutrankWindow},
        {40, 6, kOutrankWindow},
        {500, 6, kOutrankWindow},
    };
    levelSkills = true;  // as played: the start level-up opens the choice panel
    for (const Opening& opening : kOpenings)
        for (const char* scene : {"Game0", "Game1"})
            for (std::uint64_t seed = 1; seed <= 6; ++seed) {
                SCOPED_TRACE(testing::Message()
                             << scene << " round " << opening.played + 1 << " seed " << seed);
                presetInts = {{keys::kLvlCount, opening.played}};
                load(scene, seed);
                // The first choice freezes the round; the clock starts when it closes.
                SkillPanelPilot pilot;
                for (int i = 0; i < 120 && (i < 2 || world().timeScale() == 0.0f); ++i) {
                    pilot.drive(world(), *world().service<platform::Input>());
                    step();
                }
                ASSERT_EQ(pilot.presses(), 1);
                ASSERT_GT(world().timeScale(), 0.0f);
                const double opened = world().time().time;
                while (world().time().time - opened < opening.alive) {
                    const double t = world().time().time - opened;
                    ASSERT_TRUE(player) << "eaten after " << t << " s";
                    if (t < kOutrankWindow) {
                        int above = 0;
                        for (Controll* b : bots())
                            above += b->level > player->level ? 1 : 0;
                        ASSERT_LE(above, opening.outranking) << "after " << t << " s";
                    }
                    step();
                }
                EXPECT_TRUE(player);
                EXPECT_FALSE(gm->gameFinished);
            }
}
