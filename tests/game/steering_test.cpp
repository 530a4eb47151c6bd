// Steering and speed: the turn the short way, the joystick path on the real arena, the decay of
// the speed bursts and the jump lunge.
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/animator.h"
#include "tests/game/arena_fixture.h"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// Calls MovePlayer on its creature in the physics tick or in the frame tick.
class Driver : public platform::Component {
  public:
    platform::Vec2 move{0.0f};
    bool inPhysics = true;

  protected:
    void fixedUpdate() override {
        if (inPhysics) gameObject().get<Controll>()->MovePlayer(move);
    }
    void update() override {
        if (!inPhysics) gameObject().get<Controll>()->MovePlayer(move);
    }
};

Vec2 headingVector(float degrees) {
    const float r = glm::radians(degrees);
    return Vec2(std::sin(r), std::cos(r));
}

}  // namespace

TEST(MovePlayer, TurnsTheShortWayByTenTimesTheStepAndDropsTilt) {
    struct Case {
        float from;
        float to;
        bool inPhysics;  // physics step 0.02 s, or a frame of 0.1 s
        float expected;
    };
    const Case cases[] = {
        {350.0f, 10.0f, true, 354.0f},  // 20 % of 20 degrees, through 0
        {10.0f, 350.0f, true, 6.0f},
        {0.0f, 180.0f, true, 36.0f},    // half a turn goes the positive way
        {350.0f, 10.0f, false, 10.0f},  // a long frame turns fully
        {0.0f, 90.0f, false, 90.0f},
    };
    for (const Case& c : cases) {
        platform::World w(1);
        w.setFixedDeltaTime(0.02f);
        GameObject& g = w.create("creature");
        auto& ctl = g.add<Controll>();
        ctl.Speed = 5.0f;
        auto& drive = g.add<Driver>();
        drive.move = headingVector(c.to) * 0.001f;  // only the direction counts
        drive.inPhysics = c.inPhysics;
        g.transform().setEulerAngles(Vec3(30.0f, c.from, 15.0f));
        w.step(c.inPhysics ? 0.02f : 0.1f);
        const Vec3 e = g.transform().eulerAngles();
        EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), c.expected, 0.01f) << c.from << "->" << c.to;
        EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
        EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
        const float dt = c.inPhysics ? 0.02f : 0.1f;
        const Vec3 p = g.transform().position();
        EXPECT_NEAR(glm::length(p), 5.0f * dt, 1e-4f);
        EXPECT_NEAR(p.x, std::sin(glm::radians(c.expected)) * 5.0f * dt, 1e-4f);
    }
}

class SteeringTest : public ArenaTest {
  protected:
    void SetUp() override {
        load();
        step();
        world().destroy(*world().find("FoodSpawners"));
        // The bots stand where the test puts them: their frame work stops, their bodies stay.
        for (Controll* b : bots())
            b->PlayerStarted = false;
        step();
    }
    platform::Input& input() { return engine->input(); }
    Vec2 base() { return input().canvasToScreen(Vec2(300.0f, 450.0f)); }
    // Puts a finger down and holds it `pixels` to the right of where it went down.
    void hold(float pixels) {
        input().setPointer(true, base());
        step();
        input().setPointer(true, base() + Vec2(pixels, 0.0f));
        step(2);  // the stick reads the finger in its frame tick, steering in the next physics
    }
    int move() { return player->animator->getInteger("Move"); }
};

TEST_F(SteeringTest, AnyDeflectionMovesAtFullSpeedAlongTheStick) {
    float travelled[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Facing along the stick already, so that the path is straight.
        player->transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        hold(i == 0 ? 2.0f : 300.0f);
        const Vec3 before = player->transform().position();
        const double t0 = world().time().time;
        step(60);
        const float elapsed = static_cast<float>(world().time().time - t0);
        travelled[i] = glm::length(player->transform().position() - before);
        EXPECT_NEAR(travelled[i], player->Speed * elapsed, player->Speed * 0.02f + 1e-3f);
        EXPECT_EQ(move(), 2);
        input().setPointer(false, base());
        step(2);
    }
    EXPECT_NEAR(travelled[0], travelled[1], 1e-3f);
    // The stick points to the right (world +x): the creature has turned that way.
    EXPECT_NEAR(player->transform().eulerAngles().y, 90.0f, 1.0f);
}

TEST_F(SteeringTest, LiftingTheFingerStopsAtOnceAndStands) {
    hold(200.0f);
    step(5);
    ASSERT_EQ(move(), 2);
    input().setPointer(false, base() + Vec2(200.0f, 0.0f));
    const Vec3 before = player->transform().position();
    step();  // the stick still reports its direction in this frame's physics ticks
    EXPECT_EQ(player->transform().position(), before);
    EXPECT_EQ(move(), 0);
    // Held with the stick centred: no move, and the animation keeps its value.
    input().setPointer(true, base());
    step(3);
    const Vec3 still = player->transform().position();
    step(3);
    EXPECT_EQ(player->transform().position(), still);
    EXPECT_EQ(move(), 0);
}

TEST_F(SteeringTest, FloatingUiFollowsAndTheEyeTakesOverWhileHidden) {
    GameObject* ui = player->CharacterUI.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->transform().parent(), nullptr);
    for (const char* name : {"t_nickname", "t_level", "i_droptail", "i_poison"})
        EXPECT_NE(ui->findDescendant(name), nullptr) << name;
    hold(200.0f);
    step(10);
    EXPECT_EQ(ui->transform().position(), player->transform().position());
    player->hidden = true;
    step();
    EXPECT_EQ(ui->transform().position(), Vec3(0.0f, 999.0f, 0.0f));
    EXPECT_EQ(player->eyeHidden->transform().position(), player->transform().position());
}

TEST_F(SteeringTest, BurstsDecayAndTheTailDropKeepsImmortalForItsFirstQuarterSecond) {
    player->tailDropSpeed = 8.0f;
    player->immortal = true;
    player->jumpSpeed = 4.0f;
    runFor(0.2f);
    EXPECT_TRUE(player->immortal);
    EXPECT_NEAR(player->tailDropSpeed, 8.0f - 4.2f * 0.2f, 0.05f);
    runFor(0.1f);
    EXPECT_FALSE(player->immortal);
    runFor(0.5f);  // 0.8 s: the jump burst (0.67 s) is over
    EXPECT_EQ(player->jumpSpeed, 0.0f);
    EXPECT_GT(player->tailDropSpeed, 0.0f);
    runFor(1.2f);  // 2.0 s: the tail-drop burst (1.9 s) is over
    EXPECT_EQ(player->tailDropSpeed, 0.0f);
    EXPECT_FALSE(player->immortal);
}

TEST_F(SteeringTest, JumpLungesOnlyAtPreyItMayKill) {
    struct Case {
        const char* name;
        bool predator;
        int preyLevel;
        bool lunges;
    };
    const Case cases[] = {
        {"lower predator ahead", true, 1, true},
        {"predator of equal level", true, 2, false},
        {"a herbivore never lunges", false, 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const platform::Ref<Controll> prey = bots().front()->ref<Controll>();
        player->level = 2;
        player->predator = c.predator;
        prey->level = c.preyLevel;
        player->jump = true;
        player->transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        prey->transform().setPosition(player->transform().position() + Vec3(5.0f, 0.0f, 0.0f));
        float most = 0.0f;
        for (int i = 0; i < 30; ++i) {  // half a second: at least one ray
            step();
            most = std::max(most, player->jumpSpeed);
        }
        EXPECT_EQ(most > 3.5f, c.lunges) << c.name;
        EXPECT_TRUE(prey) << c.name << ": a lunge is no bite";
    }
}
