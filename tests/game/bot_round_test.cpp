// Bots in whole arena rounds: they keep moving, reach their goals, do not crowd on one spot and
// eat one another.
#include <glm/geometric.hpp>

#include <map>

#include "game/arena/creatures/autopilot.h"
#include "tests/game/arena_fixture.h"

using platform::GameObject;
using platform::Vec3;

namespace {

// What became of the bots in one round, watched frame by frame.
struct BotRound {
    float longestStill = 0.0f;  // seconds, the longest any started bot stood still
    // Pursuits of goals that stand still (wander points and pickups), not fled from: those that
    // closed in at most of the bot's speed, and those that did not.
    int straight = 0;
    int wayward = 0;
    int reached = 0;  // pursuits that ended at the goal, or with the pickup eaten
    int eatenByBots = 0;
    int crowdedSeconds = 0;      // whole seconds in which four or more bots stood within 2 units
    float farthest = 0.0f;       // from the arena's centre, world units
    float hiddenSeconds = 0.0f;  // summed over the bots
};

}  // namespace

class BotRoundTest : public ArenaTest {
  protected:
    // Plays up to `seconds` with the autopilot on the player's creature.
    BotRound play(const std::string& scene, std::uint64_t seed, float seconds) {
        load(scene, seed);
        world().create("Autopilot").add<Autopilot>();
        step();
        struct Watch {
            platform::Ref<Controll> bot;
            Vec3 anchor;  // where it was when it last moved away far enough
            float stillFor = 0.0f;
            platform::Ref<GameObject> goal;
            Vec3 goalAt{0.0f};
            float startDistance = 0.0f;
            float pursuing = 0.0f;  // seconds
            bool counts = false;    // a goal that stands still, walked to
            int kills = 0;          // as last seen alive
        };
        std::vector<Watch> watched;
        for (Controll* b : bots())
            watched.push_back({b->ref<Controll>(), b->transform().position()});
        BotRound r;
        const float dt = engine->options().frameTime;
        const int frames = static_cast<int>(seconds / dt);
        auto flat = [](Vec3 a, Vec3 b) {
            return glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
        };
        for (int f = 0; f < frames && !gm->gameFinished; ++f) {
            step();
            for (Watch& w : watched) {
                Controll* b = w.bot.get();
                if (!b) continue;
                w.kills = b->kills;
                if (b->hidden) r.hiddenSeconds += dt;
                const Vec3 here = b->transform().position();
                r.farthest = std::max(r.farthest, glm::length(here));
                // Still: not half a unit away from where it stood, which a walking bot leaves in
                // an eighth of a second.
                if (glm::distance(here, w.anchor) < 0.5f) {
                    w.stillFor += dt;
                    r.longestStill = std::max(r.longestStill, w.stillFor);
                } else {
                    w.anchor = here;
                    w.stillFor = 0.0f;
                }
                GameObject* now = b->Target.get();
                if (w.pursuing > 0.0f && now != w.goal.get()) {
                    // The goal changed: judge the pursuit that ended.
                    const float end = flat(here, w.goalAt);
                    if (w.counts && w.pursuing > 1.0f) {
                        const float closed = (w.startDistance - end) / w.pursuing;
                        (closed > 0.75f * b->Speed || end < 1.5f ? r.straight : r.wayward) += 1;
                    }
                    if (w.counts && end < 1.5f) ++r.reached;
                    w.pursuing = 0.0f;
                }
                if (now && now != w.goal.get()) {
                    w.goal = now->ref();
                    w.goalAt = now->transform().position();
                    w.startDistance = flat(here, w.goalAt);
                    w.counts = !b->botfear && now->tag() != "Player";
                    w.pursuing = dt;
                } else if (now) {
                    w.pursuing += dt;
                } else {
                    w.goal = platform::Ref<GameObject>();
                }
            }
            if (f % 60 == 0) {
                const std::vector<Controll*> alive = bots();
                for (Controll* a : alive) {
                    int near = 0;
                    for (Controll* b : alive)
                        if (glm::distance(a->transform().position(), b->transform().position()) <
                            2.0f)
                            ++near;
                    if (near >= 4) {
                        ++r.crowdedSeconds;
                        break;
                    }
                }
            }
        }
        for (const Watch& w : watched)
            r.eatenByBots += w.kills;
        return r;
    }
};

TEST_F(BotRoundTest, BotsKeepMovingReachTheirGoalsAndEatOneAnother) {
    for (const char* scene : {"Game0", "Game1"}) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            const BotRound r = play(scene, seed, 60.0f);
            SCOPED_TRACE(std::string(scene) + " seed " + std::to_string(seed));
            EXPECT_LT(r.longestStill, 3.0f);
            // Bots head straight for what they want; bumping into others may cost a few.
            EXPECT_GT(r.straight, 20 * r.wayward) << r.straight << " straight, " << r.wayward;
            EXPECT_GT(r.reached, 10);
            EXPECT_LE(r.crowdedSeconds, 3);
            EXPECT_LT(r.farthest, 90.0f) << "off the ground";
            EXPECT_GT(r.eatenByBots, 0);
            std::printf(
                "%s seed %d: still %.2f s, straight %d, wayward %d, reached %d, "
                "crowded %d s, farthest %.1f, eaten by bots %d, hidden %.1f s\n",
                scene, static_cast<int>(seed), r.longestStill, r.straight, r.wayward, r.reached,
                r.crowdedSeconds, r.farthest, r.eatenByBots, r.hiddenSeconds);
        }
    }
}

TEST_F(BotRoundTest, CamouflagedBotsHideOnlyInGrassAndTheirModelsGoWithThem) {
    for (const char* scene : {"Game0", "Game1"}) {
        SCOPED_TRACE(scene);
        load(scene, 5);
        world().create("Autopilot").add<Autopilot>();
        step();
        for (Controll* b : bots())
            b->camouflage = true;
        const std::vector<GameObject*> patches = world().findAllWithTag("Grass");
        ASSERT_EQ(patches.size(), std::string(scene) == "Game0" ? 14u : 6u);
        // Touching a patch's 6 × 6 footprint with the body (radius 0.7), as the physics saw it
        // before the bot's last step (up to 0.08) and with the collision margin (0.04).
        auto inGrass = [&](Vec3 p) {
            for (GameObject* g : patches) {
                const Vec3 d = p - g->transform().position();
                if (std::abs(d.x) < 3.85f && std::abs(d.z) < 3.85f) return true;
            }
            return false;
        };
        int hiddenFrames = 0;
        for (int f = 0; f < 60 * 60 && !gm->gameFinished; ++f) {
            step();
            for (Controll* b : bots()) {
                const Vec3 model = b->model->transform().localPosition();
                EXPECT_EQ(b->hidden, model.y > 900.0f) << "the model goes and comes with hiding";
                if (!b->hidden) continue;
                ++hiddenFrames;
                EXPECT_TRUE(inGrass(b->transform().position()));
            }
        }
        EXPECT_GT(hiddenFrames, 60) << "bots cross the grass now and then";
    }
}
