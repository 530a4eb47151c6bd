// A fair first minute: no bot can hunt the player's creature where the round starts, and in the
// first rounds a player who has not moved yet is neither outranked nor eaten at once.
#include <glm/geometric.hpp>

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

TEST_F(ArenaTest, AnIdlePlayerOfTheFirstRoundsIsNotOutrankedOrEatenAtOnce) {
    levelSkills = true;  // as played: the start level-up opens the choice panel
    for (int played = 0; played < 3; ++played)
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "round " << played + 1 << " seed " << seed);
            presetInts = {{keys::kLvlCount, played}};
            load("Game0", seed);
            // The first choice freezes the round; the clock starts when it closes.
            SkillPanelPilot pilot;
            for (int i = 0; i < 120 && (i < 2 || world().timeScale() == 0.0f); ++i) {
                pilot.drive(world(), *world().service<platform::Input>());
                step();
            }
            ASSERT_EQ(pilot.presses(), 1);
            ASSERT_GT(world().timeScale(), 0.0f);
            const double opened = world().time().time;
            while (world().time().time - opened < 10.0) {
                ASSERT_TRUE(player) << "eaten after " << world().time().time - opened << " s";
                if (world().time().time - opened < 5.0) {
                    for (Controll* b : bots())
                        ASSERT_LE(b->level, player->level)
                            << "outranked after " << world().time().time - opened << " s";
                }
                step();
            }
            EXPECT_TRUE(player);
            EXPECT_FALSE(gm->gameFinished);
        }
}
