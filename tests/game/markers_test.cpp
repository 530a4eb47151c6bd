// Markers over creatures: the tracking arrow and the drawing order of world labels.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/arena/hud/on_arrow.h"
#include "game/arena/hud/on_text_layer.h"
#include "platform/engine/engine.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/world_label.h"

using namespace platform;

namespace {

// The arrow hides by moving here, not by being switched off, so these tests tell hidden from shown
// by position alone.
const Vec3 kParked(0.0f, 999.0f, 0.0f);

// Puts a player, a bot and an arrow into one world but never calls StartIt, so each test chooses
// when tracking begins. The objects are held as Refs because the removal test needs a handle that
// turns false once its object is gone.
class ArrowTest : public ::testing::Test {
  protected:
    ArrowTest() {
        player = world().create("Player").ref();
        bot = world().create("Bot").ref();
        GameObject& a = world().create("Arrow");
        arrowObj = a.ref();
        arrow = a.add<OnArrow>().ref<OnArrow>();
        player->transform().setPosition(Vec3(2.0f, 0.0f, 3.0f));
        // Must come after the player is placed, since the distance is measured from the player's
        // current position: here the bot lands at (21, 0, 3).
        placeBot(19.0f);
    }
    World& world() { return engine.world(); }
    /// Puts the bot `d` units from the player along +x.
    void placeBot(float d) {
        bot->transform().setPosition(player->transform().position() + Vec3(d, 0.0f, 0.0f));
    }
    Vec3 arrowPos() { return arrowObj->transform().position(); }

    // Declared before the Refs, so it is destroyed after them.
    Engine engine;
    Ref<GameObject> player;
    Ref<GameObject> bot;
    Ref<GameObject> arrowObj;
    Ref<OnArrow> arrow;
};

}  // namespace

TEST_F(ArrowTest, ShowsOnlyCloserThanEighteenAndComesBackWithoutAnotherStart) {
    // Five units is well inside the range, so if the arrow parks here it is because it was not
    // started, not because the bot is far.
    placeBot(5.0f);
    arrowObj->transform().setPosition(Vec3(7.0f, 7.0f, 7.0f));
    engine.step();
    EXPECT_EQ(arrowPos(), kParked);  // parked at start, and idle until started

    placeBot(19.0f);
    arrow->StartIt(*player, *bot);
    EXPECT_TRUE(arrow->doit);
    engine.step();
    EXPECT_EQ(arrowPos(), kParked);

    placeBot(17.5f);
    engine.step();
    EXPECT_EQ(arrowPos(), player->transform().position());
    // The bot stands along +x from the player, so a unit vector towards it is (1, 0, 0).
    const Vec3 fwd = arrowObj->transform().forward();
    EXPECT_NEAR(fwd.x, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(fwd), 1.0f, 1e-5f);

    // Exactly 18 already hides the arrow: the limit is exclusive.
    placeBot(18.0f);
    engine.step();
    EXPECT_EQ(arrowPos(), kParked);

    // The bot comes round to the player's other side and closer: shown again, pointing back.
    bot->transform().setPosition(player->transform().position() + Vec3(0.0f, 0.0f, -6.0f));
    engine.step();
    EXPECT_EQ(arrowPos(), player->transform().position());
    EXPECT_NEAR(arrowObj->transform().forward().z, -1.0f, 1e-5f);
}

TEST_F(ArrowTest, RemovesItselfWhenEitherCreatureIsGone) {
    for (const bool botDies : {true, false}) {
        SCOPED_TRACE(botDies ? "bot dies" : "player dies");
        // True in the second pass only: the first one ended with the arrow removed and both
        // creatures destroyed, so all three are made again in the same world.
        if (!arrowObj) {
            GameObject& a = world().create("Arrow");
            arrowObj = a.ref();
            arrow = a.add<OnArrow>().ref<OnArrow>();
            player = world().create("Player").ref();
            bot = world().create("Bot").ref();
        }
        placeBot(5.0f);
        arrow->StartIt(*player, *bot);
        engine.step();
        ASSERT_EQ(arrowPos(), player->transform().position());

        world().destroy(botDies ? *bot : *player);
        engine.step();  // the creature goes at the end of this frame
        EXPECT_TRUE(arrowObj);
        engine.step();  // the arrow sees it gone and removes itself
        EXPECT_FALSE(arrowObj);
        // The survivor goes too, and the step after it completes the removal before the next pass.
        if (botDies)
            world().destroy(*player);
        else
            world().destroy(*bot);
        engine.step();
    }
}

TEST(OnTextLayerTest, ZeroOrderBecomesSixHundredOtherOrdersStay) {
    struct Case {
        int order;
        int expected;
    };
    Engine engine;
    // The row with -3 shows that zero alone is replaced, not every order below one.
    for (const Case c : {Case{0, 600}, Case{5, 5}, Case{-3, -3}}) {
        SCOPED_TRACE(c.order);
        GameObject& g = engine.world().create("Nickname");
        auto& label = g.add<WorldLabel>();
        auto& mesh = g.add<MeshRenderer>();
        auto& layer = g.add<OnTextLayer>();
        // Set before the first step, because that step passes the order on to both the label and
        // the mesh.
        layer.Order = c.order;
        engine.step();
        EXPECT_EQ(layer.Order, c.expected);
        EXPECT_EQ(label.sortingOrder, c.expected);
        EXPECT_EQ(mesh.sortingOrder, c.expected);
    }
}
