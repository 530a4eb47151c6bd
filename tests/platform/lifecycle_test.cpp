// Pins the order of lifecycle calls that every game component relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

using namespace platform;

namespace {

// Checks the order in which a World calls component hooks by recording each call as text. Recorder
// components and StepMarker pass lines such as "a.update" to record(), which appends them to
// whatever vector gLog points at. The fixture points gLog at its own log before a test body runs,
// and the body then builds objects, steps the world and compares the log with an expected
// sequence. Several tests clear the log after a first step, so that the waking and start calls
// stay out of the comparison.
std::vector<std::string>* gLog = nullptr;

void record(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

class Recorder : public Component {
  public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    std::string id_;
    std::function<void()> onUpdate;

  protected:
    void awake() override { record(id_ + ".awake"); }
    void onEnable() override { record(id_ + ".enable"); }
    void onDisable() override { record(id_ + ".disable"); }
    void start() override { record(id_ + ".start"); }
    void fixedUpdate() override { record(id_ + ".fixed"); }
    void update() override {
        record(id_ + ".update");
        if (onUpdate) {
            // Moved into a local before the call, so the hook fires in one frame only.
            // ObjectMadeDuringUpdateStartsInTheNextFrame steps once more after the hook ran and
            // expects no second "b".
            auto f = std::move(onUpdate);
            f();
        }
    }
    void onDestroy() override { record(id_ + ".destroy"); }
};

/// Posts a marker after every physics step, where contact reports are delivered.
class StepMarker : public System {
  public:
    void physicsStep(World&, float) override { record("physicsStep"); }
};

// Adding the Recorder wakes it at once, so awake and enable are logged inside this call, unless a
// constructing() scope is open, which holds them back.
GameObject& makeRecorded(World& w, const std::string& id) {
    GameObject& g = w.create(id);
    g.add<Recorder>(id);
    return g;
}

Template recordedTemplate(const std::string& id) {
    // The id is captured by value because the template runs after this function has returned.
    return [id](World& w) -> GameObject& {
        GameObject& root = w.create(id);
        root.add<Recorder>(id);
        GameObject& child = w.create(id + "_child", &root.transform());
        child.add<Recorder>(id + "_child");
        return root;
    };
}

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    // The world member is destroyed after this runs; with gLog null, record() ignores any call
    // made while its remaining objects go away.
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    World world;
};

}  // namespace

TEST_F(LifecycleTest, InstantiateWakesTreeInsideTheCallAndStartsNextFrame) {
    world.instantiate(recordedTemplate("a"), Vec3(1, 2, 3));
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.awake", "a.enable", "a_child.awake", "a_child.enable"}));
    log.clear();
    world.step(0.02f);
    // Each phase covers both objects before the next begins: starts, then fixed ticks, then
    // updates, with parent before child. A 0.02 s frame holds exactly one physics step.
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a_child.start", "a.fixed", "a_child.fixed",
                                             "a.update", "a_child.update"}));
}

TEST_F(LifecycleTest, TemplateValuesAndPoseAreSetBeforeAwake) {
    // The starting value differs from the pose passed below, so the check fails if awake never ran
    // or ran before the pose was set.
    Vec3 seen{-1.0f};
    struct Probe : Component {
        Vec3* out;
        explicit Probe(Vec3* o) : out(o) {}
        void awake() override { *out = transform().position(); }
    };
    world.instantiate(
        [&](World& w) -> GameObject& {
            GameObject& g = w.create("probe");
            g.add<Probe>(&seen);
            return g;
        },
        Vec3(5, 0, 7));
    EXPECT_EQ(seen, Vec3(5, 0, 7));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsInTheNextFrame) {
    GameObject& a = makeRecorded(world, "a");
    world.step(0.02f);
    log.clear();
    a.get<Recorder>()->onUpdate = [&] { makeRecorded(world, "b"); };
    world.step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.fixed", "a.update", "b.awake", "b.enable"}));
    log.clear();
    world.step(0.02f);
    // The start of "b" comes ahead of the fixed tick of the older "a", since pending starts run
    // before the frame's physics.
    EXPECT_EQ(log,
              (std::vector<std::string>{"b.start", "a.fixed", "b.fixed", "a.update", "b.update"}));
}

TEST_F(LifecycleTest, PhysicsTicksThenStepReportsThenFrameTicks) {
    StepMarker marker;
    world.addSystem(&marker);
    makeRecorded(world, "a");
    // Gets the start call out of the way and uses up one whole physics step, leaving no remainder
    // for the frame measured next.
    world.step(0.02f);
    log.clear();
    world.step(0.05f);  // two physics steps and a remainder
    EXPECT_EQ(log, (std::vector<std::string>{"a.fixed", "physicsStep", "a.fixed", "physicsStep",
                                             "a.update"}));
    log.clear();
    world.step(0.01f);  // the remainder completes a third step
    EXPECT_EQ(log, (std::vector<std::string>{"a.fixed", "physicsStep", "a.update"}));
}

TEST_F(LifecycleTest, RemovalTakesEffectAtEndOfFrameAndHandlesReadAbsent) {
    GameObject& a = makeRecorded(world, "a");
    GameObject& child = makeRecorded(world, "c");
    child.transform().setParent(&a.transform());
    world.step(0.02f);
    Ref<GameObject> handle = a.ref();
    Ref<Recorder> compHandle = child.get<Recorder>()->ref<Recorder>();
    log.clear();
    a.get<Recorder>()->onUpdate = [&] { world.destroy(a); };
    world.step(0.02f);
    // The child still gets its update after its parent was marked for removal. At the end of the
    // frame the parent is disabled and destroyed first, then the child.
    EXPECT_EQ(log, (std::vector<std::string>{"a.fixed", "c.fixed", "a.update", "c.update",
                                             "a.disable", "a.destroy", "c.disable", "c.destroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedRemovalWaitsForScaledTime) {
    GameObject& a = makeRecorded(world, "a");
    Ref<GameObject> h = a.ref();
    world.destroy(a, 0.5f);
    // 29 frames of 1/60 s make 0.483 s, short of the 0.5 s delay; the 30th reaches it.
    for (int i = 0; i < 29; ++i)
        world.step(1.0f / 60.0f);
    EXPECT_TRUE(h);
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, SwitchingOffAndOnAgain) {
    GameObject& a = makeRecorded(world, "a");
    world.step(0.02f);
    log.clear();
    a.setActive(false);
    world.step(0.02f);
    a.setActive(true);
    world.step(0.02f);
    // The frame spent inactive logs no ticks, and switching back on repeats neither awake nor
    // start.
    EXPECT_EQ(log, (std::vector<std::string>{"a.disable", "a.enable", "a.fixed", "a.update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstSwitchedOn) {
    GameObject* a = nullptr;
    {
        // Holds back waking until the scope closes. By then the object is inactive, so nothing is
        // logged until it is first switched on.
        auto scope = world.constructing();
        a = &makeRecorded(world, "a");
        a->setActive(false);
    }
    EXPECT_TRUE(log.empty());
    a->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable"}));
}

TEST_F(LifecycleTest, SceneLoadRemovesAllButSurvivors) {
    SceneRegistry reg;
    reg.add("One", [](World& w) { makeRecorded(w, "one"); });
    reg.add("Two", [](World& w) { makeRecorded(w, "two"); });
    world.setSceneRegistry(&reg);
    world.loadSceneNow("One");
    GameObject& keeper = makeRecorded(world, "keeper");
    keeper.keepAcrossScenes();
    world.step(0.02f);
    log.clear();
    world.loadScene("Two");
    EXPECT_NE(world.find("one"), nullptr);  // still there until the end of the frame
    world.step(0.02f);
    EXPECT_EQ(world.find("one"), nullptr);
    EXPECT_NE(world.find("keeper"), nullptr);
    EXPECT_NE(world.find("two"), nullptr);
    EXPECT_EQ(world.sceneName(), "Two");
    // The frame's fixed ticks and updates come first in the log; only the last four entries belong
    // to the scene change. The old scene is removed before the new one is built.
    const std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"one.disable", "one.destroy", "two.awake", "two.enable"}));
}

TEST_F(LifecycleTest, TimeScaleZeroStopsPhysicsDelayedCallsAndRoutines) {
    GameObject& a = makeRecorded(world, "a");
    Recorder& r = *a.get<Recorder>();
    world.step(0.02f);
    int calls = 0;
    int routineSteps = 0;
    r.invoke(0.1f, [&] { ++calls; });
    // The counter is a parameter rather than a capture: the lambda object is gone after this
    // statement, while the coroutine goes on running and may use only what its own frame holds.
    r.startRoutine([](int& steps) -> Routine {
        for (;;) {
            co_await WaitSeconds{0.05f};
            ++steps;
        }
    }(routineSteps));
    log.clear();
    world.setTimeScale(0.0f);
    const double unscaledBefore = world.time().unscaledTime;
    for (int i = 0; i < 60; ++i)
        world.step(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(routineSteps, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.fixed"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.update"), 60);
    EXPECT_NEAR(world.time().unscaledTime - unscaledBefore, 1.0, 1e-4);
    world.setTimeScale(1.0f);
    for (int i = 0; i < 11; ++i)
        world.step(1.0f / 60.0f);  // 0.183 s of scaled time
    // In 0.183 s the 0.1 s call comes due once, and the 0.05 s wait ends at about 0.05, 0.10 and
    // 0.15 s; a fourth would need 0.20 s. Time spent at scale zero counted towards neither.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(routineSteps, 3);
}

TEST_F(LifecycleTest, DelayedCallDroppedWhenOwnerRemoved) {
    GameObject& a = makeRecorded(world, "a");
    int calls = 0;
    a.get<Recorder>()->invoke(0.1f, [&] { ++calls; });
    world.destroy(a);
    // 20 steps of 0.02 s cover 0.4 s, well past the 0.1 s at which the call would have been due.
    for (int i = 0; i < 20; ++i)
        world.step(0.02f);
    EXPECT_EQ(calls, 0);
}

TEST_F(LifecycleTest, FrameTimeIsCapped) {
    world.step(5.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(world.deltaTime(), 0.1f);
}

TEST_F(LifecycleTest, RemovingOneComponentKeepsTheObject) {
    GameObject& a = makeRecorded(world, "a");
    world.step(0.02f);
    log.clear();
    world.destroy(*a.get<Recorder>());
    world.step(0.02f);
    // The removed component still gets this frame's ticks, and is disabled and destroyed only at
    // the end.
    EXPECT_EQ(log, (std::vector<std::string>{"a.fixed", "a.update", "a.disable", "a.destroy"}));
    EXPECT_EQ(a.get<Recorder>(), nullptr);
    EXPECT_EQ(world.find("a"), &a);
}
