// The world calls ticks only on components that have them and removes only what is due: the
// order of calls and of removals must still be creation order, whatever order the work came in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

std::vector<std::string>* gLog = nullptr;

void record(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

/// Frame ticks only.
class Ticker : public Component {
  public:
    explicit Ticker(std::string id) : id_(std::move(id)) {}
    std::function<void()> onDestroyed;

  protected:
    void update() override { record(id_ + ".update"); }
    void onDestroy() override {
        record(id_ + ".destroy");
        if (onDestroyed) onDestroyed();
    }

  private:
    std::string id_;
};

/// Physics ticks only.
class FixedTicker : public Component {
  public:
    explicit FixedTicker(std::string id) : id_(std::move(id)) {}

  protected:
    void fixedUpdate() override { record(id_ + ".fixed"); }

  private:
    std::string id_;
};

/// No ticks at all.
class Quiet : public Component {};

class TickOrderTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    World world;
};

}  // namespace

TEST_F(TickOrderTest, ComponentsAddedLaterTickInCreationOrder) {
    GameObject& a = world.create("a");
    a.add<Quiet>();
    a.add<Ticker>("a1");
    GameObject& b = world.create("b");
    b.add<FixedTicker>("b1");
    b.add<Ticker>("b2");
    world.step(0.02f);
    // Added to the older object after the newer one's components have been ticking; a component
    // of a type seen idle before still gets the tick it has.
    a.add<FixedTicker>("a2");
    a.add<Ticker>("a3");
    GameObject& c = world.create("c");
    c.add<Quiet>();
    c.add<Ticker>("c1");
    world.step(0.02f);
    log.clear();
    world.step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a2.fixed", "b1.fixed", "a1.update", "a3.update",
                                             "b2.update", "c1.update"}));

    // Switched-off components and objects keep their place for when they come back.
    b.setActive(false);
    a.get<Ticker>()->setEnabled(false);
    log.clear();
    world.step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a2.fixed", "a3.update", "c1.update"}));
    b.setActive(true);
    a.get<Ticker>()->setEnabled(true);
    log.clear();
    world.step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a2.fixed", "b1.fixed", "a1.update", "a3.update",
                                             "b2.update", "c1.update"}));
}

TEST_F(TickOrderTest, DueRemovalsGoInCreationOrderAndTheEarliestRequestWins) {
    GameObject& a = world.create("a");
    a.add<Ticker>("a");
    GameObject& b = world.create("b");
    b.add<Ticker>("b");
    GameObject& c = world.create("c");
    c.add<Ticker>("c");
    GameObject& d = world.create("d");
    d.add<Ticker>("d");
    world.step(0.02f);
    // Requested out of order; a later, longer request does not delay an earlier one.
    world.destroy(c, 0.05f);
    world.destroy(a, 0.05f);
    world.destroy(c, 1.0f);
    world.destroy(b, 0.5f);
    world.destroy(b, 0.05f);
    // Removing a asks for d at once: d comes later in creation order, so it goes in this frame.
    a.get<Ticker>()->onDestroyed = [&] { world.destroy(d); };
    log.clear();
    world.step(0.02f);
    world.step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update", "c.update", "d.update",
                                             "a.update", "b.update", "c.update", "d.update"}));
    log.clear();
    world.step(0.02f);  // 0.08 s: a, b and c are due, and d that a asked for
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update", "c.update", "d.update",
                                             "a.destroy", "b.destroy", "c.destroy", "d.destroy"}));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(TickOrderTest, RemovalAskedForAnEarlierObjectWaitsForTheNextFrame) {
    GameObject& a = world.create("a");
    a.add<Ticker>("a");
    GameObject& b = world.create("b");
    b.add<Ticker>("b");
    Ref<GameObject> first = a.ref();
    b.get<Ticker>()->onDestroyed = [&] { world.destroy(a); };
    world.destroy(b);
    world.step(0.02f);
    EXPECT_TRUE(first);
    EXPECT_EQ(world.objectCount(), 1u);
    world.step(0.02f);
    EXPECT_FALSE(first);
}

TEST_F(TickOrderTest, ChurnKeepsLiveObjectsInOrderAndTicked) {
    // Objects come and go over many frames, with children and delays, as pickups and effects do.
    Random rng(3);
    std::vector<Ref<GameObject>> alive;
    int made = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (int k = rng.range(0, 4); k > 0; --k) {
            GameObject& g = world.create("o" + std::to_string(made++));
            g.add<Ticker>("t");
            if (rng.range(0, 3) == 0) world.create("child", &g.transform()).add<FixedTicker>("f");
            alive.push_back(g.ref());
        }
        for (auto& r : alive)
            if (GameObject* g = r.get(); g && rng.range(0, 8) == 0)
                world.destroy(*g, rng.range(0.0f, 0.2f));
        // Every live root ticks once, those made just now included: they start in this frame.
        const long roots = long(alive.size());
        log.clear();
        world.step(1.0f / 60.0f);
        ASSERT_EQ(std::count(log.begin(), log.end(), "t.update"), roots);
        ASSERT_EQ(std::count(log.begin(), log.end(), "t.destroy"),
                  std::erase_if(alive, [](const Ref<GameObject>& r) { return !r; }));
        const auto& objects = world.objects();
        for (std::size_t i = 1; i < objects.size(); ++i)
            ASSERT_LT(objects[i - 1]->serial(), objects[i]->serial());
        for (const auto& o : objects)
            ASSERT_FALSE(o->removed());
    }
    EXPECT_GT(made, 300);
}
