// Food spawners, food and evolution pickups on a small world of their own: the kind a spawner
// makes, the respawn delay, the zone check and who may eat an orb.
#include <gtest/gtest.h>

#include "game/arena/creatures/controll.h"
#include "game/arena/round/food_respawn.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/round/on_evo.h"
#include "game/arena/round/on_food.h"
#include "platform/engine/engine.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "scenes/arena_templates.h"

using platform::GameObject;
using platform::Template;
using platform::Vec3;

namespace {

// A template that makes an empty, named object.
Template named(const char* name) {
    // The lambda keeps only the pointer, so the name must outlive the template; the string
    // literals passed here last for the whole run.
    return [name](platform::World& w) -> GameObject& { return w.create(name); };
}

// Each test gets its own engine and world. The spawners are left running on engine time, so a test
// sets their fields first and then steps or runs the engine to see the effect.
class FoodTest : public ::testing::Test {
  protected:
    FoodTest() {
        // A round manager that keeps its zone where the test puts it.
        gm = &world().create("GameManager").add<GameManager>();
        gm->menu = true;
        // The zone tests place spawners around this number: one at distance 20, which counts as
        // inside, and one at 20.5, which is outside.
        gm->gameZone = 20.0f;
    }
    platform::World& world() { return engine.world(); }
    // Adds a spawner whose three templates make objects named after their kind, so a test can tell
    // by name which was chosen. Equal minimum and maximum make the respawn delay exact; a delay of
    // 0 leaves both unset, and the spawner then draws its own.
    FoodRespawn& spawner(Vec3 at, float delay) {
        GameObject& g = world().create("spawner");
        g.transform().setPosition(at);
        auto& s = g.add<FoodRespawn>();
        s.foodHerb = named("plant");
        s.foodPredator = named("meat");
        s.foodCorpse = named("corpse");
        s.time_min = s.time_max = delay;
        return s;
    }
    // A creature body that walks into a pickup at the origin.
    GameObject& eater(const char* tag) {
        GameObject& g = world().create("eater");
        g.setTag(tag);
        // Starts 5 units from the origin so that the first step passes without contact; the test
        // then moves it onto the pickup.
        g.transform().setPosition(Vec3(5.0f, 0.0f, 0.0f));
        g.add<platform::Body>();
        auto& c = g.add<platform::SphereCollider>();
        c.radius = 0.7f;
        c.center = Vec3(0.0f, 0.7f, 0.0f);
        auto& ctl = g.add<Controll>();
        // With a multiplier of 1 the meter rises by exactly what the pickup gives.
        ctl.evoCoef = 1.0f;
        return g;
    }
    platform::Engine engine;
    GameManager* gm = nullptr;
};

}  // namespace

// The first case sets both flags and still expects a corpse, so scavenger wins over predator. The
// flags are set before the first step because that is when the spawner picks its food.
TEST_F(FoodTest, CorpseBeforeMeatBeforePlant) {
    struct Case {
        bool predator;
        bool scavenger;
        const char* food;
    };
    for (const Case& c : {Case{true, true, "corpse"}, Case{false, true, "corpse"},
                          Case{true, false, "meat"}, Case{false, false, "plant"}}) {
        FoodRespawn& s = spawner(Vec3(0.0f), 3.0f);
        s.predator = c.predator;
        s.scavenger = c.scavenger;
        engine.step();
        ASSERT_TRUE(s.curFood);
        EXPECT_EQ(s.curFood->name(), c.food);
        EXPECT_EQ(s.curFood->transform().parent(), &s.transform());
    }
}

TEST_F(FoodTest, RespawnDelayIsSpentOnlyAfterTheFoodIsGone) {
    FoodRespawn& s = spawner(Vec3(0.0f), 3.0f);
    engine.step();
    const platform::Ref<GameObject> first = s.curFood;
    engine.runFor(5.0f);
    EXPECT_TRUE(first) << "an uneaten food stays";
    EXPECT_FLOAT_EQ(s.timer, 3.0f) << "the delay waits for the food to go";
    world().destroy(*first);
    // 2.9 s and then 0.2 s bracket the 3 s delay, counted from the moment the food was destroyed.
    engine.runFor(2.9f);
    EXPECT_FALSE(s.curFood);
    engine.runFor(0.2f);
    ASSERT_TRUE(s.curFood);
    EXPECT_NE(s.curFood.get(), first.get());
}

TEST_F(FoodTest, UnsetDelaysAreDrawnOnceAndDontRespAtStartWaitsForTheFirstTick) {
    FoodRespawn& s = spawner(Vec3(0.0f), 0.0f);
    s.dontRespAtStart = true;
    engine.step();
    // The two ranges, 0 to 4 and 10 to 20, do not meet, so the drawn minimum stays below the drawn
    // maximum and the timer has a valid span to fall in.
    EXPECT_GE(s.time_min, 0.0f);
    EXPECT_LE(s.time_min, 4.0f);
    EXPECT_GE(s.time_max, 10.0f);
    EXPECT_LE(s.time_max, 20.0f);
    EXPECT_TRUE(s.curFood) << "placed by the timer on the first frame tick";
    EXPECT_GE(s.timer, s.time_min);
    EXPECT_LE(s.timer, s.time_max);
}

TEST_F(FoodTest, SpawnerOnTheZoneEdgeStaysOneOutsideSinksAndGoesWithItsFood) {
    FoodRespawn& edge = spawner(Vec3(20.0f, 0.0f, 0.0f), 1.0f);
    FoodRespawn& outside = spawner(Vec3(0.0f, 0.0f, 20.5f), 1.0f);
    // The outside spawner is destroyed during this test, so its end is watched through refs, which
    // turn false when the object goes; the plain reference may be used only while the ref still
    // holds.
    const platform::Ref<GameObject> edgeObject = edge.gameObject().ref();
    const platform::Ref<GameObject> outsideObject = outside.gameObject().ref();
    engine.step();
    const platform::Ref<GameObject> food = outside.curFood;
    // The first zone check comes 5 - time_min = 4 s after start.
    engine.runFor(3.9f);
    EXPECT_FALSE(outside.startDestroy);
    engine.runFor(0.2f);
    ASSERT_TRUE(outsideObject);
    EXPECT_TRUE(outside.startDestroy);
    EXPECT_FALSE(edge.startDestroy);
    engine.runFor(1.5f);
    ASSERT_TRUE(outsideObject);
    EXPECT_TRUE(food) << "the food sinks with its spawner";
    // About 1.6 s of sinking at 1 unit per second.
    EXPECT_NEAR(outsideObject->transform().position().y, -1.6f, 0.1f);
    // This brings the sinking from about 1.6 s to about 2.2 s, and the spawner is removed
    // somewhere between the two, taking its child food along.
    engine.runFor(0.6f);
    EXPECT_FALSE(outsideObject);
    EXPECT_FALSE(food);
    // Long enough for further zone checks, so the edge spawner is shown to survive more than the
    // first one.
    engine.runFor(10.0f);
    EXPECT_TRUE(edgeObject) << "exactly at gameZone is still inside";
}

TEST_F(FoodTest, OrbsAreEatenOnlyByCollidersTaggedPlayer) {
    // Untagged goes first: a Sparkle left over from the Player pass could still be found and spoil
    // the check that nothing sparkled.
    for (const char* tag : {"Untagged", "Player"}) {
        GameObject& orb = world().instantiate(scenes::orbTemplate(), Vec3(0.0f));
        const platform::Ref<GameObject> orbRef = orb.ref();
        GameObject& g = eater(tag);
        engine.step();
        g.transform().setPosition(Vec3(0.5f, 0.0f, 0.0f));
        engine.step();
        engine.step();
        const bool player = std::string(tag) == "Player";
        EXPECT_EQ(!orbRef, player) << tag;
        EXPECT_EQ(g.get<Controll>()->evoCur, player ? 20.0f : 0.0f) << tag;
        EXPECT_EQ(world().find("Sparkle") != nullptr, player) << tag;
        // An uneaten orb left at the origin would lie under the next pass's orb, and the player
        // could then gain 40 instead of 20.
        if (orbRef) world().destroy(*orbRef);
        world().destroy(g);
        engine.step();
    }
}

// Looks at freshly instantiated food without stepping the engine, so the tag, the kind flags and
// the single look must all be set by the template itself. Each kind also carries OnEvo next to
// OnFood.
TEST_F(FoodTest, FoodShowsOneOfItsLooksAndCarriesItsKind) {
    struct Kind {
        Template make;
        bool predator;
        bool scavenger;
    };
    const Kind kinds[] = {{scenes::plantFoodTemplate(), false, false},
                          {scenes::meatFoodTemplate(), true, false},
                          {scenes::corpseFoodTemplate(), false, true}};
    for (const auto& [make, predator, scavenger] : kinds) {
        GameObject& f = world().instantiate(make, Vec3(0.0f));
        EXPECT_EQ(f.tag(), "Food");
        auto* food = f.get<OnFood>();
        ASSERT_NE(food, nullptr);
        EXPECT_EQ(food->predator, predator);
        EXPECT_EQ(food->scavenger, scavenger);
        EXPECT_NE(f.get<OnEvo>(), nullptr);
        EXPECT_EQ(f.transform().children().size(), 1u) << "one look";
        world().destroy(f);
    }
}
