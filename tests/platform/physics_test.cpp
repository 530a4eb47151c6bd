// Trigger and contact reports, body separation and ray casts of the physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/engine/engine.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/camera.h"

using namespace platform;

namespace {

using Lines = std::vector<std::string>;

/// Writes every report its object gets as "<object> <kind> <other object>".
class Listener : public Component {
  public:
    explicit Listener(Lines* log) : log_(log) {}
    /// Runs after each report has been written.
    std::function<void(const std::string& kind, Collider& other)> hook;

  protected:
    void onTriggerEnter(Collider& o) override { note("enter", o); }
    void onTriggerStay(Collider& o) override { note("stay", o); }
    void onTriggerExit(Collider& o) override { note("exit", o); }
    void onCollisionEnter(Collider& o) override { note("contact", o); }

  private:
    void note(const std::string& kind, Collider& o) {
        log_->push_back(gameObject().name() + " " + kind + " " + o.gameObject().name());
        if (hook) hook(kind, o);
    }
    Lines* log_;
};

/// An engine with helpers to build and step a scene; tests that need a fresh one per case make
/// their own.
struct PhysicsScene {
    // One physics step per frame keeps the arithmetic of the tests simple.
    Engine engine{EngineOptions{.frameTime = 0.02f}};
    World& world = engine.world();
    PhysicsWorld& physics = engine.physics();
    Lines log;

    /// A creature: a body with a solid sphere.
    GameObject& creature(const std::string& name, Vec3 at, float radius = 0.5f) {
        auto scope = world.constructing();
        GameObject& g = world.create(name);
        g.transform().setPosition(at);
        g.add<Body>();
        g.add<SphereCollider>().radius = radius;
        g.add<Listener>(&log);
        return g;
    }

    /// A volume without a body.
    template <class C = BoxCollider>
    GameObject& fixture(const std::string& name, Vec3 at, bool trigger,
                        Transform* parent = nullptr) {
        auto scope = world.constructing();
        GameObject& g = world.create(name, parent);
        g.transform().setPosition(at);
        g.add<C>().isTrigger = trigger;
        g.add<Listener>(&log);
        return g;
    }

    /// A trigger sphere "zone" at `at`, under a parent "holder" of its own at the same place.
    GameObject& heldZone(Vec3 at) {
        GameObject& holder = world.create("holder");
        holder.transform().setPosition(at);
        return fixture<SphereCollider>("zone", at, true, &holder.transform());
    }

    /// One frame (one physics step); returns the reports it delivered.
    Lines step() {
        log.clear();
        engine.step();
        return log;
    }
};

class PhysicsTest : public ::testing::Test, protected PhysicsScene {};

}  // namespace

TEST_F(PhysicsTest, BodyWalkingThroughTriggerGetsEnterStayAndOneLeave) {
    fixture("zone", Vec3(0.0f), true);  // box of size 1: overlaps a radius 0.5 sphere for |x| < 1
    GameObject& walker = creature("walker", Vec3(-2.05f, 0.0f, 0.0f));
    bool inside = false;
    bool left = false;
    for (int i = 0; i < 14; ++i) {
        const float x = -2.05f + 0.3f * float(i);
        walker.transform().setPosition(Vec3(x, 0.0f, 0.0f));
        const bool overlaps = std::abs(x) < 1.0f;
        Lines expected;
        if (overlaps && !inside) expected = {"zone enter walker", "walker enter zone"};
        if (!overlaps && inside) expected = {"zone exit walker", "walker exit zone"};
        if (overlaps) {
            expected.push_back("zone stay walker");
            expected.push_back("walker stay zone");
        }
        if (!overlaps && inside) left = true;
        inside = overlaps;
        EXPECT_EQ(step(), expected) << "x = " << x;
    }
    EXPECT_TRUE(left);
    EXPECT_EQ(physics.pairCount(), 0u);
}

TEST_F(PhysicsTest, ReportsComeInRegistrationOrderOfThePairs) {
    fixture("t1", Vec3(0.0f), true);
    fixture("t2", Vec3(0.2f, 0.0f, 0.0f), true);
    creature("b1", Vec3(0.1f, 0.0f, 0.0f));
    creature("b2", Vec3(0.1f, 0.1f, 0.0f));  // b1 and b2 also touch: pushed apart, first contact
    const Lines first = step();
    EXPECT_EQ(first,
              (Lines{"t1 enter b1", "b1 enter t1", "t1 enter b2", "b2 enter t1", "t2 enter b1",
                     "b1 enter t2", "t2 enter b2", "b2 enter t2", "b1 contact b2", "b2 contact b1",
                     "t1 stay b1", "b1 stay t1", "t1 stay b2", "b2 stay t1", "t2 stay b1",
                     "b1 stay t2", "t2 stay b2", "b2 stay t2"}));
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverReportAgainstEachOther) {
    GameObject& self = creature("self", Vec3(0.0f));
    GameObject& sense = fixture<SphereCollider>("sense", Vec3(0.0f), true, &self.transform());
    sense.get<SphereCollider>()->radius = 3.0f;
    fixture<SphereCollider>("limb", Vec3(0.3f, 0.0f, 0.0f), false, &sense.transform());
    EXPECT_EQ(step(), Lines{});
    EXPECT_EQ(step(), Lines{});
    EXPECT_EQ(self.transform().position(), Vec3(0.0f));  // its own solids do not push it either

    // Another creature walking into the sensing volume is reported.
    creature("other", Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Lines{"sense enter other", "other enter sense", "sense stay other",
                             "other stay sense"}));
}

TEST_F(PhysicsTest, PairsReportOnlyWithABodyOnOneSide) {
    struct Case {
        const char* name;
        bool bodyOnA;
        bool triggerA;
        bool triggerB;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"trigger of a body in a trigger",
         true,
         true,
         true,
         {"a enter b", "b enter a", "a stay b", "b stay a"}},
        {"two triggers without a body", false, true, true, {}},
        {"solid and trigger without a body", false, false, true, {}},
        {"two solids without a body", false, false, false, {}},
    };
    fixture("bystander", Vec3(50.0f), false);  // so that the pairs below are not in the first slot
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& a = fixture<SphereCollider>("a", Vec3(0.0f), c.triggerA);
        if (c.bodyOnA) a.add<Body>();  // after its collider: the collider learns of it later
        GameObject& b = fixture<SphereCollider>("b", Vec3(0.5f, 0.0f, 0.0f), c.triggerB);
        EXPECT_EQ(step(), c.expected);
        world.destroy(a);
        world.destroy(b);
        step();
    }
}

TEST_F(PhysicsTest, FirstContactReportsOncePerTouchAndAgainAfterSeparating) {
    GameObject& a = creature("a", Vec3(-2.0f, 0.0f, 0.0f));
    GameObject& b = creature("b", Vec3(0.0f));
    EXPECT_EQ(step(), Lines{});
    Lines contacts;
    for (int i = 0; i < 6; ++i) {  // a keeps pressing into b
        a.transform().translate(Vec3(0.4f, 0.0f, 0.0f));
        for (const std::string& l : step())
            contacts.push_back(l);
    }
    EXPECT_EQ(contacts, (Lines{"a contact b", "b contact a"}));

    a.transform().setPosition(b.transform().position() - Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(step(), Lines{});
    a.transform().setPosition(b.transform().position() - Vec3(0.9f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Lines{"a contact b", "b contact a"}));
}

TEST_F(PhysicsTest, BodyAgainstSolidWithoutBodyReportsContactAndIsPushedOutFully) {
    GameObject& wall = fixture("wall", Vec3(0.0f), false);  // unit box
    GameObject& c = creature("c", Vec3(0.8f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Lines{"wall contact c", "c contact wall"}));
    EXPECT_EQ(wall.transform().position(), Vec3(0.0f));
    EXPECT_NEAR(c.transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(c.transform().position().y, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, MoreTouchingPairsThanThePoolsHoldAllReportAndSeparate) {
    // Walls far enough apart that each creature touches its own wall only.
    const int pairs = PhysicsWorld::kContactPoolSize + 40;
    std::vector<GameObject*> creatures;
    for (int i = 0; i < pairs; ++i) {
        const float z = 4.0f * float(i);
        fixture("wall" + std::to_string(i), Vec3(0.0f, 0.0f, z), false);
        creatures.push_back(&creature("c" + std::to_string(i), Vec3(0.8f, 0.0f, z)));
    }
    const Lines reports = step();
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const std::string& l) { return l.find(" contact ") != l.npos; }),
              2 * pairs);
    for (const GameObject* c : creatures)
        EXPECT_NEAR(c->transform().position().x, 1.0f, 1e-3f) << c->name();
}

TEST_F(PhysicsTest, OverlappingBodiesEndUpApartHalfEach) {
    struct Case {
        const char* name;
        Collider::Shape shape;
        Vec3 offset;  // of the second body from the first
        float apart;  // centre distance once they just touch
    };
    const std::vector<Case> cases = {
        {"spheres", Collider::Shape::Sphere, Vec3(0.4f, 0.0f, 0.3f), 1.0f},
        {"capsules side by side", Collider::Shape::Capsule, Vec3(0.6f, 0.5f, 0.0f), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&](const char* name, Vec3 at) -> GameObject& {
            auto scope = world.constructing();
            GameObject& g = world.create(name);
            g.transform().setPosition(at);
            g.add<Body>();
            if (c.shape == Collider::Shape::Sphere)
                g.add<SphereCollider>();
            else
                g.add<CapsuleCollider>();
            return g;
        };
        GameObject& a = make("a", Vec3(1.0f, 0.0f, 1.0f));
        GameObject& b = make("b", Vec3(1.0f, 0.0f, 1.0f) + c.offset);
        const Vec3 middle = (a.transform().position() + b.transform().position()) * 0.5f;
        step();
        const Vec3 pa = a.transform().position();
        const Vec3 pb = b.transform().position();
        const Vec3 d = pb - pa;
        EXPECT_NEAR(glm::length(Vec3(d.x, 0.0f, d.z)), c.apart, 2e-3f);
        EXPECT_NEAR(glm::length((pa + pb) * 0.5f - middle), 0.0f, 1e-3f);
        // Resting side by side afterwards: no new contact, no drift.
        EXPECT_EQ(step(), Lines{});
        EXPECT_NEAR(glm::length(b.transform().position() - pb), 0.0f, 1e-3f);
        world.destroy(a);
        world.destroy(b);
        step();
    }
}

TEST_F(PhysicsTest, ColliderSizeFollowsWorldScale) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        Vec3 scale;
        Vec3 rayFrom;  // cast towards the origin
        float expected;
    };
    const std::vector<Case> cases = {
        {"sphere takes the largest axis",
         [](GameObject& g) { g.add<SphereCollider>().radius = 0.5f; }, Vec3(1.0f, 3.0f, 2.0f),
         Vec3(10.0f, 0.0f, 0.0f), 10.0f - 1.5f},
        {"box per axis", [](GameObject& g) { g.add<BoxCollider>().size = Vec3(1.0f, 2.0f, 1.0f); },
         Vec3(4.0f, 1.0f, 1.0f), Vec3(10.0f, 0.0f, 0.0f), 10.0f - 2.0f},
        {"box per axis, y",
         [](GameObject& g) { g.add<BoxCollider>().size = Vec3(1.0f, 2.0f, 1.0f); },
         Vec3(4.0f, 1.5f, 1.0f), Vec3(0.0f, 10.0f, 0.0f), 10.0f - 1.5f},
        {"capsule height along y",
         [](GameObject& g) {
             auto& c = g.add<CapsuleCollider>();
             c.radius = 0.5f;
             c.height = 2.0f;
         },
         Vec3(1.0f, 2.0f, 1.0f), Vec3(0.0f, 10.0f, 0.0f), 10.0f - 2.0f},
        {"capsule radius from x and z",
         [](GameObject& g) { g.add<CapsuleCollider>().radius = 0.5f; }, Vec3(1.0f, 1.0f, 3.0f),
         Vec3(10.0f, 0.0f, 0.0f), 10.0f - 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = world.create("parent");
        parent.transform().setLocalScale(Vec3(1.0f, 1.0f, c.scale.z));
        GameObject& g = world.create("shape", &parent.transform());
        g.transform().setLocalScale(Vec3(c.scale.x, c.scale.y, 1.0f));  // lossy scale is c.scale
        c.add(g);
        const auto hit = physics.raycast(c.rayFrom, -c.rayFrom, 20.0f);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.expected, 1e-3f);
        world.destroy(parent);
        step();
    }
}

TEST_F(PhysicsTest, RaycastsRespectMaskNearestHitAndTriggers) {
    GameObject& sensor = fixture<SphereCollider>("sensor", Vec3(0.0f, 0.0f, 3.0f), true);
    GameObject& crate = fixture("crate", Vec3(0.0f, 0.0f, 6.0f), false);
    crate.setLayer(8);
    GameObject& ball = fixture<SphereCollider>("ball", Vec3(0.0f, 0.0f, 9.0f), false);
    struct Case {
        const char* name;
        std::uint32_t mask;
        bool triggers;
        float reach;
        GameObject* expected;
        float distance;
    };
    const std::vector<Case> cases = {
        {"nearest, trigger included", kAllLayers, true, 100.0f, &sensor, 2.5f},
        {"triggers excluded", kAllLayers, false, 100.0f, &crate, 5.5f},
        {"layer 8 only", 256u, true, 100.0f, &crate, 5.5f},
        {"layer 0 only, no triggers", 1u, false, 100.0f, &ball, 8.5f},
        {"out of reach", kAllLayers, true, 2.4f, nullptr, 0.0f},
        {"no layer", 0u, true, 100.0f, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit =
            physics.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 2.0f), c.reach, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, c.expected);
        EXPECT_EQ(&hit->collider->gameObject(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(hit->point - Vec3(0.0f, 0.0f, c.distance)), 0.0f, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }

    const auto all = physics.raycastAll(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].object, &sensor);
    EXPECT_EQ(all[1].object, &crate);
    EXPECT_EQ(all[2].object, &ball);
    EXPECT_EQ(
        physics.raycastAll(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f, kAllLayers, false).size(),
        2u);

    // A ray from inside a volume does not hit that volume; a moved one is hit where it is now.
    const auto fromInside = physics.raycast(Vec3(0.0f, 0.0f, 3.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f);
    ASSERT_TRUE(fromInside);
    EXPECT_EQ(fromInside->object, &crate);
    ball.transform().setPosition(Vec3(0.0f, 0.0f, 4.5f));
    const auto moved =
        physics.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f, kAllLayers, false);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->object, &ball);
    EXPECT_NEAR(moved->distance, 4.0f, 1e-3f);

    // Zero or broken directions hit nothing.
    EXPECT_FALSE(physics.raycast(Vec3(0.0f), Vec3(0.0f), 100.0f));
    EXPECT_FALSE(physics.raycast(Vec3(0.0f), Vec3(NAN, 0.0f, 1.0f), 100.0f));
}

TEST_F(PhysicsTest, ScreenRayGoesFromTheCameraThroughThePointer) {
    GameObject& cam = world.create("cam");
    Camera& camera = cam.add<Camera>();
    cam.transform().setPosition(Vec3(0.0f, 10.0f, 0.0f));
    cam.transform().setEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // looking straight down
    GameObject& cell = fixture("cell", Vec3(0.0f), false);
    const Vec2 screen(1280.0f, 720.0f);
    const auto centre = physics.screenRaycast(camera, screen * 0.5f, screen, 100.0f);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->object, &cell);
    EXPECT_NEAR(centre->distance, 9.5f, 1e-3f);
    EXPECT_FALSE(physics.screenRaycast(camera, Vec2(5.0f, 5.0f), screen, 100.0f));
}

TEST_F(PhysicsTest, RemovalOrSwitchOffMidOverlapEndsThePairSilently) {
    struct Case {
        const char* name;
        std::function<void(GameObject& zone, GameObject& walker)> act;
        std::function<void(GameObject& zone, GameObject& walker)> undo;  // switch back on
    };
    const std::vector<Case> cases = {
        {"trigger object switched off", [](GameObject& z, GameObject&) { z.setActive(false); },
         [](GameObject& z, GameObject&) { z.setActive(true); }},
        {"collider switched off",
         [](GameObject& z, GameObject&) { z.get<Collider>()->setEnabled(false); },
         [](GameObject& z, GameObject&) { z.get<Collider>()->setEnabled(true); }},
        {"body object switched off", [](GameObject&, GameObject& w) { w.setActive(false); },
         [](GameObject&, GameObject& w) { w.setActive(true); }},
        {"trigger object removed", [](GameObject& z, GameObject&) { z.world().destroy(z); },
         nullptr},
        {"body object removed", [](GameObject&, GameObject& w) { w.world().destroy(w); }, nullptr},
        {"collider component removed",
         [](GameObject& z, GameObject&) { z.world().destroy(*z.get<Collider>()); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = fixture("zone", Vec3(0.0f), true);
        GameObject& walker = creature("walker", Vec3(0.2f, 0.0f, 0.0f));
        const Ref<GameObject> zoneRef = zone.ref();
        const Ref<GameObject> walkerRef = walker.ref();
        step();
        ASSERT_EQ(step().size(), 2u);  // both stay
        c.act(zone, walker);
        if (!c.undo) {
            // Removal takes effect at the end of the frame: until then the pair goes on.
            EXPECT_EQ(step(), (Lines{"zone stay walker", "walker stay zone"}));
        }
        EXPECT_EQ(step(), Lines{});
        EXPECT_EQ(step(), Lines{});
        if (c.undo) {
            c.undo(zone, walker);
            EXPECT_EQ(step(), (Lines{"zone enter walker", "walker enter zone", "zone stay walker",
                                     "walker stay zone"}));
        }
        for (const Ref<GameObject>& r : {zoneRef, walkerRef})
            if (r) world.destroy(*r);
        step();
        EXPECT_EQ(physics.colliderCount(), 0u);
    }
}

// A collider switched off and on again between two steps, or a new collider in the slot that a
// removed one freed, is another collider: its pairs start over without a leave of the old ones, and
// a collider switched on again keeps its place in the order of the reports.
TEST(PhysicsRegistrations, AColliderBackOrNewInTheSameSlotStartsItsPairsOver) {
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&, GameObject& first)> act;  // between two steps
        Lines expected;                                             // the step after
    };
    const std::vector<Case> cases = {
        {"trigger switched off and on",
         [](PhysicsScene&, GameObject& first) {
             first.get<Collider>()->setEnabled(false);
             first.get<Collider>()->setEnabled(true);
         },
         {"first enter walker", "walker enter first", "first stay walker", "walker stay first",
          "second stay walker", "walker stay second"}},
        {"object switched off and on",
         [](PhysicsScene&, GameObject& first) {
             first.setActive(false);
             first.setActive(true);
         },
         {"first enter walker", "walker enter first", "first stay walker", "walker stay first",
          "second stay walker", "walker stay second"}},
        {"walker switched off and on",
         [](PhysicsScene& t, GameObject&) {
             GameObject& w = *t.world.find("walker");
             w.setActive(false);
             w.setActive(true);
         },
         {"first enter walker", "walker enter first", "second enter walker", "walker enter second",
          "solid contact walker", "walker contact solid", "first stay walker", "walker stay first",
          "second stay walker", "walker stay second"}},
        {"removed, and a new one in its slot",
         [](PhysicsScene& t, GameObject& first) {
             t.world.destroy(first);
             t.step();  // its pair goes on until the end of this frame
             t.fixture("third", Vec3(0.0f), true);
         },
         {"walker enter third", "third enter walker", "second stay walker", "walker stay second",
          "walker stay third", "third stay walker"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene t;
        GameObject& first = t.fixture("first", Vec3(0.0f), true);
        t.fixture("second", Vec3(0.2f, 0.0f, 0.0f), true);
        t.fixture("solid", Vec3(0.0f, 0.0f, 1.0f), false);
        t.creature("walker", Vec3(0.1f, 0.0f, 0.3f));
        t.step();
        ASSERT_EQ(t.step(), (Lines{"first stay walker", "walker stay first", "second stay walker",
                                   "walker stay second"}));
        const std::size_t colliders = t.physics.colliderCount();
        c.act(t, first);
        EXPECT_EQ(t.step(), c.expected);
        EXPECT_EQ(t.physics.colliderCount(), colliders);
    }
}

TEST_F(PhysicsTest, HandlersMaySwitchOffRemoveOrCreateCollidersDuringDelivery) {
    GameObject& zone = fixture("zone", Vec3(0.0f), true);
    GameObject& first = creature("first", Vec3(0.6f, 0.0f, 0.0f));
    GameObject& second = creature("second", Vec3(-0.6f, 0.0f, 0.0f));
    int spawned = 0;
    zone.get<Listener>()->hook = [&](const std::string& kind, Collider& other) {
        if (kind != "enter" || &other.gameObject() != &first) return;
        second.setActive(false);
        world.destroy(first);
        creature("late", Vec3(0.0f, 0.0f, -0.9f));  // a new collider in the zone
        ++spawned;
    };
    // The zone's enter for first runs the hook: second is off before any of its reports, first
    // still works until the end of the frame, and the late creature reports from the next step.
    EXPECT_EQ(step(), (Lines{"zone enter first", "first enter zone", "zone stay first",
                             "first stay zone"}));
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(step(),
              (Lines{"zone enter late", "late enter zone", "zone stay late", "late stay zone"}));
}

namespace {

/// Leaves every report to the base class.
class Idle : public Component {};

/// Writes its label for each stay report; `hook` runs after that.
class StayNote : public Component {
  public:
    StayNote(Lines* log, std::string label) : log_(log), label_(std::move(label)) {}
    std::function<void()> hook;

  protected:
    void onTriggerStay(Collider&) override {
        log_->push_back(label_);
        if (hook) hook();
    }

  private:
    Lines* log_;
    std::string label_;
};

/// A trigger box at the origin with the components `addAll` gives it, and a walker standing in it
/// that writes nothing itself, so that the log holds the zone's stay reports alone.
template <class AddAll>
GameObject& stayZone(PhysicsScene& scene, AddAll addAll) {
    GameObject& zone = [&]() -> GameObject& {
        auto scope = scene.world.constructing();
        GameObject& g = scene.world.create("zone");
        g.add<BoxCollider>().isTrigger = true;
        addAll(g);
        return g;
    }();
    scene.creature("walker", Vec3(0.6f, 0.0f, 0.0f)).get<Listener>()->setEnabled(false);
    return zone;
}

}  // namespace

// Stay reports skip the components that do nothing with them; those that answer must still get
// them in component order while components come, go and switch off, some of them mid-delivery,
// also when the physics world delivers to the receivers it kept from the step before.
TEST_F(PhysicsTest, StayReportsReachTheComponentsThatAnswerThemInOrder) {
    GameObject& zone = stayZone(*this, [&](GameObject& g) {
        g.add<Idle>();
        g.add<StayNote>(&log, "A");
        g.add<Idle>();
        g.add<StayNote>(&log, "B");
    });
    auto& a = *zone.get<StayNote>();
    auto& b = *zone.getAll<StayNote>()[1];
    auto add = [&](const std::string& label) -> StayNote& {
        return zone.add<StayNote>(&log, label);
    };
    StayNote* d = nullptr;
    struct Case {
        const char* what;
        std::function<void()> before;
        Lines expected;
    };
    const Case cases[] = {
        {"first step", [] {}, {"A", "B"}},
        {"idle ones known", [] {}, {"A", "B"}},
        {"added by A during its report",
         [&] {
             a.hook = [&, once = true]() mutable {
                 if (once) add("C");
                 once = false;
             };
         },
         {"A", "B", "C"}},
        {"the added one stays", [] {}, {"A", "B", "C"}},
        {"B switched off by A during its report",
         [&] {
             a.hook = [&, once = true]() mutable {
                 if (once) b.setEnabled(false);
                 once = false;
             };
         },
         {"A", "C"}},
        {"B stays off", [] {}, {"A", "C"}},
        {"B switched on by A during its report",
         [&] {
             a.hook = [&, once = true]() mutable {
                 if (once) b.setEnabled(true);
                 once = false;
             };
         },
         {"A", "B", "C"}},
        {"more than the object keeps at hand",
         [&] {
             d = &add("D");
             add("E");
         },
         {"A", "B", "C", "D", "E"}},
        {"one switched off", [&] { d->setEnabled(false); }, {"A", "B", "C", "E"}},
        {"one removed", [&] { world.destroy(a); }, {"A", "B", "C", "E"}},  // goes at frame end
        {"after the removal", [] {}, {"B", "C", "E"}},
        {"switched on again", [&] { d->setEnabled(true); }, {"B", "C", "D", "E"}},
    };
    for (const Case& c : cases) {
        c.before();
        EXPECT_EQ(step(), c.expected) << c.what;
    }
}

namespace {

/// Answers stay reports, writing `label`, until `quit`; from then on it also leaves them to the
/// base class.
class Quitter : public Component {
  public:
    Quitter(Lines* log, std::string label, bool quit)
        : quit(quit), log_(log), label_(std::move(label)) {}
    bool quit;

  protected:
    void onTriggerStay(Collider& other) override {
        log_->push_back(label_);
        if (quit) Component::onTriggerStay(other);
    }

  private:
    Lines* log_;
    std::string label_;
};

}  // namespace

// A component that starts leaving stay reports to the base class gets no more of them, also when
// it was among the receivers kept from the steps before. The rest of the report it stopped in goes
// to every component after it, as when a handler adds one.
TEST_F(PhysicsTest, AComponentThatStopsAnsweringStayReportsGetsNoMore) {
    GameObject& zone = stayZone(*this, [&](GameObject& g) {
        g.add<Quitter>(&log, "Q", false);
        g.add<StayNote>(&log, "A");
        g.add<Quitter>(&log, "N", true);  // answers the first report only
    });
    EXPECT_EQ(step(), (Lines{"Q", "A", "N"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(step(), (Lines{"Q", "A"})) << i;
    zone.get<Quitter>()->quit = true;
    EXPECT_EQ(step(), (Lines{"Q", "A", "N"}));  // the last one Q answers
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(step(), Lines{"A"}) << i;
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoStepsAndNoReports) {
    fixture("zone", Vec3(0.0f), true);
    GameObject& walker = creature("walker", Vec3(0.2f, 0.0f, 0.0f));
    EXPECT_EQ(step().size(), 4u);  // enter and stay
    world.setTimeScale(0.0f);
    walker.transform().setPosition(Vec3(5.0f, 0.0f, 0.0f));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(step(), Lines{});
    walker.transform().setPosition(Vec3(0.1f, 0.0f, 0.0f));
    world.setTimeScale(1.0f);
    // The pause saw no step, so the pair never ended: it goes on without a new enter.
    EXPECT_EQ(step(), (Lines{"zone stay walker", "walker stay zone"}));
}

TEST_F(PhysicsTest, ColliderReparentedUnderABodyBecomesPartOfIt) {
    GameObject& a = creature("a", Vec3(0.0f));
    GameObject& orb = fixture<SphereCollider>("orb", Vec3(0.3f, 0.0f, 0.0f), true);
    EXPECT_EQ(step().size(), 4u);  // enter and stay on both sides
    orb.transform().setParent(&a.transform());
    // Now one body: the pair ends with a leave, so that enters and leaves stay balanced.
    EXPECT_EQ(step(), (Lines{"a exit orb", "orb exit a"}));
    EXPECT_EQ(step(), Lines{});
    orb.transform().setParent(nullptr);
    EXPECT_EQ(step(), (Lines{"a enter orb", "orb enter a", "a stay orb", "orb stay a"}));
}

TEST_F(PhysicsTest, OnlyLayersThatMeetPair) {
    GameObject& pad = fixture("pad", Vec3(0.0f), true);
    pad.setLayer(4);
    GameObject& orb = fixture<SphereCollider>("orb", Vec3(0.0f), true);
    orb.setLayer(5);
    GameObject& walker = creature("walker", Vec3(0.0f));
    walker.setLayer(3);
    physics.setLayersMeet(3, 4, false);
    EXPECT_FALSE(physics.layersMeet(4, 3));
    EXPECT_TRUE(physics.layersMeet(3, 5));
    EXPECT_EQ(step(), (Lines{"orb enter walker", "walker enter orb", "orb stay walker",
                             "walker stay orb"}));

    // Meeting again from the next step on.
    physics.setLayersMeet(4, 3, true);
    EXPECT_EQ(step(), (Lines{"pad enter walker", "walker enter pad", "pad stay walker",
                             "walker stay pad", "orb stay walker", "walker stay orb"}));

    // A layer that stops meeting another ends its pairs as if they had moved apart; so does an
    // object moved to a layer that does not meet.
    physics.setLayersMeet(3, 5, false);
    EXPECT_EQ(step(),
              (Lines{"orb exit walker", "walker exit orb", "pad stay walker", "walker stay pad"}));
    // A layer may be told not to meet itself.
    physics.setLayersMeet(5, 4, false);
    physics.setLayersMeet(5, 5, false);
    walker.setLayer(5);
    EXPECT_EQ(step(), (Lines{"pad exit walker", "walker exit pad"}));
    EXPECT_EQ(step(), Lines{});
    physics.setLayersMeet(6, 4, false);
    walker.setLayer(6);
    orb.setLayer(6);
    EXPECT_EQ(step(), (Lines{"orb enter walker", "walker enter orb", "orb stay walker",
                             "walker stay orb"}));
}

TEST_F(PhysicsTest, TriggerOverlapAgreesWithSolidContactForEveryPose) {
    // A trigger and a solid of the same shape and pose: a body touches one exactly when it
    // touches the other. Triggers are tested for overlap alone, solids through Bullet's contacts.
    Random rng(11);
    int touching = 0;
    int apart = 0;
    for (int i = 0; i < 300; ++i) {
        const bool sphere = i % 3 == 0;
        const Vec3 size(rng.range(0.3f, 3.0f), rng.range(0.3f, 3.0f), rng.range(0.3f, 3.0f));
        const Quat turn = glm::angleAxis(
            rng.range(0.0f, 6.28f),
            glm::normalize(Vec3(rng.range(-1.0f, 1.0f), 1.0f, rng.range(-1.0f, 1.0f))));
        const Vec3 at(rng.range(-1.8f, 1.8f), rng.range(-1.8f, 1.8f), rng.range(-1.8f, 1.8f));
        std::vector<GameObject*> made;
        for (const char* name : {"zone", "wall"}) {
            const bool trigger = name[0] == 'z';
            GameObject& g = sphere ? fixture<SphereCollider>(name, Vec3(0.0f), trigger)
                                   : fixture(name, Vec3(0.0f), trigger);
            g.transform().setRotation(turn);
            if (sphere)
                g.get<SphereCollider>()->radius = size.x * 0.5f;
            else
                g.get<BoxCollider>()->size = size;
            made.push_back(&g);
        }
        made.push_back(&creature("body", at, rng.range(0.2f, 1.0f)));
        const Lines lines = step();
        const bool overlap = std::count(lines.begin(), lines.end(), "body stay zone") == 1;
        const bool contact = std::count(lines.begin(), lines.end(), "body contact wall") == 1;
        EXPECT_EQ(overlap, contact) << "case " << i << (sphere ? " sphere" : " box");
        (overlap ? touching : apart) += 1;
        for (GameObject* g : made)
            world.destroy(*g);
        step();
    }
    EXPECT_GT(touching, 50);
    EXPECT_GT(apart, 50);
}

// Volumes without a body are not looked at again while nothing about them changes; each change
// below must show in the very next step, after the volume rested for a few.
TEST_F(PhysicsTest, ChangesToAVolumeAtRestShowInTheNextStep) {
    struct Case {
        const char* name;
        std::function<GameObject&(PhysicsScene&)> make;  // the volume "zone", out of reach
        std::function<void(GameObject& zone)> change;    // brings it into reach of the walker
    };
    auto sphere = [](PhysicsScene& t, Vec3 at, float radius) -> GameObject& {
        GameObject& g = t.fixture<SphereCollider>("zone", at, true);
        g.get<SphereCollider>()->radius = radius;
        return g;
    };
    auto parentOf = [](GameObject& g) -> Transform& { return *g.transform().parent(); };
    const std::vector<Case> cases = {
        {"moved", [&](PhysicsScene& t) -> GameObject& { return sphere(t, Vec3(5, 0, 0), 0.5f); },
         [](GameObject& z) { z.transform().setPosition(Vec3(0.5f, 0, 0)); }},
        {"parent moved", [&](PhysicsScene& t) -> GameObject& { return t.heldZone(Vec3(5, 0, 0)); },
         [&](GameObject& z) { parentOf(z).setPosition(Vec3(0.5f, 0, 0)); }},
        {"grandparent moved",
         [&](PhysicsScene& t) -> GameObject& {
             GameObject& top = t.world.create("top");
             GameObject& zone = t.heldZone(Vec3(5, 0, 0));
             parentOf(zone).setParent(&top.transform());
             return zone;
         },
         [&](GameObject& z) { parentOf(z).parent()->setPosition(Vec3(-4.5f, 0, 0)); }},
        {"parent scaled",
         [&](PhysicsScene& t) -> GameObject& {
             GameObject& zone = t.heldZone(Vec3(1.5f, 0, 0));
             zone.get<SphereCollider>()->radius = 0.2f;
             return zone;
         },
         [&](GameObject& z) { parentOf(z).setLocalScale(Vec3(6.0f)); }},
        {"turned",
         [&](PhysicsScene& t) -> GameObject& {
             GameObject& g = t.fixture("zone", Vec3(0, 0, 2), true);
             g.get<BoxCollider>()->size = Vec3(0.2f, 0.2f, 5.0f);
             g.transform().setRotation(quatFromEuler(Vec3(0, 90, 0)));
             return g;
         },
         [](GameObject& z) { z.transform().setRotation(Quat(1, 0, 0, 0)); }},
        {"re-parented",
         [&](PhysicsScene& t) -> GameObject& {
             t.world.create("near");
             return t.heldZone(Vec3(5, 0, 0));
         },
         [&](GameObject& z) {
             z.transform().setParent(&z.world().find("near")->transform(), false);
         }},
        {"radius",
         [&](PhysicsScene& t) -> GameObject& { return sphere(t, Vec3(1.5f, 0, 0), 0.1f); },
         [](GameObject& z) { z.get<SphereCollider>()->radius = 1.2f; }},
        {"box size",
         [&](PhysicsScene& t) -> GameObject& {
             GameObject& g = t.fixture("zone", Vec3(1.5f, 0, 0), true);
             g.get<BoxCollider>()->size = Vec3(0.2f);
             return g;
         },
         [](GameObject& z) { z.get<BoxCollider>()->size = Vec3(2.5f); }},
        {"capsule height",
         [&](PhysicsScene& t) -> GameObject& {
             GameObject& g = t.fixture<CapsuleCollider>("zone", Vec3(0, 3, 0), true);
             g.get<CapsuleCollider>()->radius = 0.3f;
             g.get<CapsuleCollider>()->height = 1.0f;
             return g;
         },
         [](GameObject& z) { z.get<CapsuleCollider>()->height = 6.0f; }},
        {"center", [&](PhysicsScene& t) -> GameObject& { return sphere(t, Vec3(5, 0, 0), 0.5f); },
         [](GameObject& z) { z.get<SphereCollider>()->center = Vec3(-4.5f, 0, 0); }},
        {"layer",
         [&](PhysicsScene& t) -> GameObject& {
             t.physics.setLayersMeet(0, 4, false);
             GameObject& g = sphere(t, Vec3(0.5f, 0, 0), 0.5f);
             g.setLayer(4);
             return g;
         },
         [](GameObject& z) { z.setLayer(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene t;
        t.creature("walker", Vec3(0.0f));
        GameObject& zone = c.make(t);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.step(), Lines{});
        c.change(zone);
        EXPECT_EQ(t.step(), (Lines{"walker enter zone", "zone enter walker", "walker stay zone",
                                   "zone stay walker"}));
    }
    // A resting trigger turned solid: its stays end and the walker is pushed out at once.
    PhysicsScene t;
    GameObject& walker = t.creature("walker", Vec3(0.0f));
    GameObject& wall = t.fixture("wall", Vec3(0.9f, 0.0f, 0.0f), true);
    t.step();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.step(), (Lines{"walker stay wall", "wall stay walker"}));
    wall.get<BoxCollider>()->isTrigger = false;
    const Lines after = t.step();
    EXPECT_EQ(std::count(after.begin(), after.end(), "walker contact wall"), 1) << after.size();
    EXPECT_EQ(std::count(after.begin(), after.end(), "walker stay wall"), 0);
    EXPECT_NEAR(walker.transform().position().x, -0.1f, 2e-3f);
}

// A volume at rest is woken by what happens to its place in the hierarchy too: whatever it was
// moved under, whatever took its slot, a move after that shows in the next step.
TEST(PhysicsRest, MovesAfterChangesOfTheHierarchyShowInTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&, GameObject& zone)> rearrange;  // the zone stays away
        std::function<void(PhysicsScene&)> move;  // then this brings a zone into reach
    };
    auto moveTo = [](PhysicsScene& t, const char* name, Vec3 to) {
        t.world.find(name)->transform().setPosition(to);
    };
    const std::vector<Case> cases = {
        {"re-parented under a carrier that moves",
         [](PhysicsScene& t, GameObject& z) {
             z.transform().setParent(&t.world.create("carrier").transform());
         },
         [&](PhysicsScene& t) { moveTo(t, "carrier", Vec3(-4.5f, 0, 0)); }},
        {"its holder re-parented under a carrier that moves",
         [](PhysicsScene& t, GameObject& z) {
             z.transform().parent()->setParent(&t.world.create("carrier").transform());
         },
         [&](PhysicsScene& t) { moveTo(t, "carrier", Vec3(-4.5f, 0, 0)); }},
        {"its holder left the old grandparent",
         [](PhysicsScene& t, GameObject& z) {
             t.world.create("old").transform().setPosition(Vec3(20, 0, 0));
             Transform& holder = *z.transform().parent();
             holder.setParent(&t.world.find("old")->transform());
             holder.setParent(nullptr);
             t.world.find("old")->transform().setPosition(Vec3(-15, 0, 0));  // no longer its own
         },
         [&](PhysicsScene& t) { moveTo(t, "holder", Vec3(0.5f, 0, 0)); }},
        {"the body it belonged to removed",
         [](PhysicsScene& t, GameObject& z) {
             z.transform().parent()->gameObject().add<Body>();
             t.step();
             t.world.destroy(*z.transform().parent()->gameObject().get<Body>());
         },
         [&](PhysicsScene& t) { moveTo(t, "holder", Vec3(0.5f, 0, 0)); }},
        {"switched off and on",
         [](PhysicsScene&, GameObject& z) {
             z.setActive(false);
             z.setActive(true);
         },
         [&](PhysicsScene& t) { moveTo(t, "zone", Vec3(0.5f, 0, 0)); }},
        {"moved in and out again between two steps",
         [](PhysicsScene&, GameObject& z) {
             z.transform().setPosition(Vec3(0.5f, 0, 0));
             z.transform().setPosition(Vec3(5, 0, 0));
         },
         [&](PhysicsScene& t) { moveTo(t, "zone", Vec3(0.5f, 0, 0)); }},
        {"removed, and a new one in its slot",
         [](PhysicsScene& t, GameObject& z) {
             t.world.destroy(z);
             t.step();
             auto scope = t.world.constructing();
             GameObject& g = t.world.create("zone");
             g.transform().setPosition(Vec3(8, 0, 0));
             g.add<SphereCollider>().isTrigger = true;
             g.add<Listener>(&t.log);
         },
         [&](PhysicsScene& t) { moveTo(t, "zone", Vec3(0.5f, 0, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene t;
        t.creature("walker", Vec3(0.0f));
        GameObject& zone = t.heldZone(Vec3(5, 0, 0));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.step(), Lines{});
        c.rearrange(t, zone);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.step(), Lines{});
        c.move(t);
        EXPECT_EQ(t.step(), (Lines{"walker enter zone", "zone enter walker", "walker stay zone",
                                   "zone stay walker"}));
    }
}

// A volume at rest that already overlaps a walker is tested again after whatever happens above it
// or to its size: a change that takes it out of reach ends the pair with one leave, one that keeps
// it where it was keeps the pair going without a new enter, and it rests correctly afterwards.
TEST(PhysicsRest, ChangesAboveAnOverlappingVolumeEndOrKeepItsPair) {
    const Lines stays = {"walker stay zone", "zone stay walker"};
    const Lines exits = {"walker exit zone", "zone exit walker"};
    const Lines enters = {"walker enter zone", "zone enter walker", "walker stay zone",
                          "zone stay walker"};
    const Vec3 far(6, 0, 0);
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&, GameObject& zone)> change;
        Lines next;   // the step after the change
        Lines later;  // each of the two steps after that
    };
    auto holder = [](GameObject& z) -> Transform& { return *z.transform().parent(); };
    const std::vector<Case> cases = {
        {"parent moved away",
         [&](PhysicsScene&, GameObject& z) { holder(z).setPosition(far); },
         exits,
         {}},
        {"grandparent moved away",
         [&](PhysicsScene& t, GameObject& z) {
             GameObject& top = t.world.create("top");
             holder(z).setParent(&top.transform());
             t.step();
             t.step();
             top.transform().setPosition(far);
         },
         exits,
         {}},
        {"parent moved away and back",
         [&](PhysicsScene&, GameObject& z) {
             const Vec3 at = holder(z).position();
             holder(z).setPosition(far);
             holder(z).setPosition(at);
         },
         stays, stays},
        {"parent scaled down",
         [&](PhysicsScene&, GameObject& z) { holder(z).setLocalScale(Vec3(0.2f)); },
         exits,
         {}},
        {"collider shrunk",
         [](PhysicsScene&, GameObject& z) { z.get<SphereCollider>()->radius = 0.1f; },
         exits,
         {}},
        {"re-parented under a far object with its local pose",
         [&](PhysicsScene& t, GameObject& z) {
             GameObject& other = t.world.create("other");
             other.transform().setPosition(far);
             z.transform().setParent(&other.transform(), false);
         },
         exits,
         {}},
        {"parent re-parented under a far object with its local pose",
         [&](PhysicsScene& t, GameObject& z) {
             GameObject& other = t.world.create("other");
             other.transform().setPosition(far);
             holder(z).setParent(&other.transform(), false);
         },
         exits,
         {}},
        {"re-parented with its world pose, then the new parent moved away",
         [&](PhysicsScene& t, GameObject& z) {
             GameObject& other = t.world.create("other");
             other.transform().setPosition(Vec3(-3, 0, 0));
             z.transform().setParent(&other.transform());
             EXPECT_EQ(t.step(), stays);
             EXPECT_EQ(t.step(), stays);
             other.transform().setPosition(far);
         },
         exits,
         {}},
        {"parent switched off, then on again a step later",
         [&](PhysicsScene& t, GameObject& z) {
             holder(z).gameObject().setActive(false);
             EXPECT_EQ(t.step(), Lines{});
             holder(z).gameObject().setActive(true);
         },
         enters, stays},
        {"parent removed",  // at the end of the frame, and silently
         [&](PhysicsScene& t, GameObject& z) { t.world.destroy(holder(z).gameObject()); },
         stays,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene t;
        t.creature("walker", Vec3(0.0f));
        GameObject& zone = t.heldZone(Vec3(0.9f, 0, 0));
        EXPECT_EQ(t.step(), enters);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.step(), stays);
        c.change(t, zone);
        EXPECT_EQ(t.step(), c.next);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(t.step(), c.later);
    }
}

// Each change to a moving collider's own values shows in the very next step.
TEST(PhysicsMovers, ChangesToABodysOwnVolumeShowInTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(SphereCollider& walker)> change;  // brings it into reach of the zone
    };
    const std::vector<Case> cases = {
        {"radius", [](SphereCollider& w) { w.radius = 1.8f; }},
        {"center", [](SphereCollider& w) { w.center = Vec3(1.5f, 0.0f, 0.0f); }},
        {"copied from another",
         [](SphereCollider& w) {
             SphereCollider& big = w.gameObject().add<SphereCollider>();
             big.setEnabled(false);
             big.radius = 1.8f;
             w.radius = big.radius;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene t;
        GameObject& walker = t.creature("walker", Vec3(0.0f));
        t.fixture<SphereCollider>("zone", Vec3(2.0f, 0.0f, 0.0f), true);
        for (int i = 0; i < 3; ++i) {
            walker.transform().setPosition(Vec3(0.0f, 0.0f, 0.01f * float(i)));  // on the move
            EXPECT_EQ(t.step(), Lines{});
        }
        c.change(*walker.get<SphereCollider>());
        EXPECT_EQ(t.step(), (Lines{"walker enter zone", "zone enter walker", "walker stay zone",
                                   "zone stay walker"}));
    }
    // A body's solid turned trigger against a wall: no more contact, the pair starts as a trigger
    // pair, and the body is no longer pushed.
    PhysicsScene t;
    GameObject& walker = t.creature("walker", Vec3(0.0f));
    t.fixture("wall", Vec3(0.9f, 0.0f, 0.0f), false);
    EXPECT_EQ(t.step(), (Lines{"walker contact wall", "wall contact walker"}));
    EXPECT_EQ(t.step(), Lines{});
    walker.get<SphereCollider>()->isTrigger = true;
    walker.transform().setPosition(Vec3(0.2f, 0.0f, 0.0f));
    EXPECT_EQ(t.step(), (Lines{"walker enter wall", "wall enter walker", "walker stay wall",
                               "wall stay walker"}));
    EXPECT_FLOAT_EQ(walker.transform().position().x, 0.2f);
}

TEST_F(PhysicsTest, SolidTurnedTriggerKeepsNoContactFromBefore) {
    GameObject& wall = fixture("wall", Vec3(0.0f), false);
    GameObject& walker = creature("walker", Vec3(0.9f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Lines{"wall contact walker", "walker contact wall"}));
    wall.get<BoxCollider>()->isTrigger = true;
    walker.transform().setPosition(Vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Lines{"wall enter walker", "walker enter wall", "wall stay walker",
                             "walker stay wall"}));
    walker.transform().setPosition(Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Lines{"wall exit walker", "walker exit wall"}));
    EXPECT_EQ(step(), Lines{});
    // Solid again: the contact comes back, and with it the push out.
    wall.get<BoxCollider>()->isTrigger = false;
    walker.transform().setPosition(Vec3(0.9f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Lines{"wall contact walker", "walker contact wall"}));
    EXPECT_NEAR(walker.transform().position().x, 1.0f, 2e-3f);
}

TEST_F(PhysicsTest, TriggerPairsOfAWalkMatchADirectSearch) {
    // Pickups, large zones and walkers with sensing spheres. At each step the trigger pairs must
    // be exactly those a search of every two colliders finds, while colliders are switched off,
    // removed, moved to other layers and bodies switched off (their colliders then rest).
    constexpr int kWalkerLayer = 1;
    constexpr int kSenseLayer = 2;
    physics.setLayersMeet(kSenseLayer, kSenseLayer, false);
    physics.setLayersMeet(kSenseLayer, 3, false);
    Random rng(5);
    struct Thing {
        GameObject* object;
        SphereCollider* sphere;
        Body* body;  // of the walker it belongs to
    };
    std::vector<Thing> things;
    auto sphereAt = [&](const std::string& name, Vec3 at, float radius, bool trigger,
                        Transform* parent) -> SphereCollider& {
        auto scope = world.constructing();
        GameObject& g = world.create(name, parent);
        if (parent)
            g.transform().setLocalPosition(at);
        else
            g.transform().setPosition(at);
        auto& s = g.add<SphereCollider>();
        s.radius = radius;
        s.isTrigger = trigger;
        g.add<Listener>(&log);
        return s;
    };
    for (int i = 0; i < 120; ++i) {
        const bool zone = i % 10 == 0;
        const Vec3 at(rng.range(-40.0f, 40.0f), 0.0f, rng.range(-40.0f, 40.0f));
        SphereCollider& s = sphereAt("p" + std::to_string(i), at,
                                     zone ? rng.range(6.0f, 15.0f) : 0.5f, true, nullptr);
        s.gameObject().setLayer(i % 4 == 3 ? 3 : 0);
        things.push_back({&s.gameObject(), &s, nullptr});
    }
    std::vector<Vec3> headings;
    for (int i = 0; i < 16; ++i) {
        GameObject& w =
            creature("w" + std::to_string(i),
                     Vec3(rng.range(-35.0f, 35.0f), 0.0f, rng.range(-35.0f, 35.0f)), 0.7f);
        w.setLayer(kWalkerLayer);
        Body* body = w.get<Body>();
        things.push_back({&w, w.get<SphereCollider>(), body});
        SphereCollider& sense =
            sphereAt("s" + std::to_string(i), Vec3(0.0f), 5.0f, true, &w.transform());
        sense.gameObject().setLayer(kSenseLayer);
        things.push_back({&sense.gameObject(), &sense, body});
        const float a = rng.range(0.0f, 6.28f);
        headings.push_back(Vec3(std::sin(a), 0.0f, std::cos(a)));
    }

    int compared = 0;
    for (int frame = 0; frame < 150; ++frame) {
        // Walk; now and then something changes.
        for (int i = 0; i < 16; ++i) {
            Transform& t = things[120 + 2 * i].object->transform();
            Vec3 p = t.position() + headings[i] * rng.range(0.1f, 0.9f);
            if (glm::length(p) > 45.0f) headings[i] = -headings[i];
            t.setPosition(p);
        }
        Thing& pick = things[static_cast<std::size_t>(rng.range(0, int(things.size())))];
        switch (rng.range(0, 8)) {
            case 0:
                pick.sphere->setEnabled(!pick.sphere->enabled());
                break;
            case 1:
                pick.object->setLayer(pick.object->layer() == 3 ? 0 : 3);
                break;
            case 2:
                if (pick.body) pick.body->setEnabled(!pick.body->enabled());
                break;
            case 3:  // a pickup taken away, or put somewhere else
                if (!pick.body && pick.sphere->radius < 1.0f)
                    pick.object->transform().setPosition(
                        Vec3(rng.range(-40.0f, 40.0f), 0.0f, rng.range(-40.0f, 40.0f)));
                break;
            default:
                break;
        }
        // Pairs are found before solid bodies are pushed apart: where things were at the step.
        std::vector<Vec3> centers;
        for (const Thing& t : things)
            centers.push_back(t.sphere->worldCenter());
        const Lines lines = step();

        std::set<std::string> got;
        for (const std::string& l : lines)
            if (l.find(" stay ") != std::string::npos) got.insert(l);
        std::set<std::string> want;
        for (std::size_t i = 0; i < things.size(); ++i)
            for (std::size_t j = i + 1; j < things.size(); ++j) {
                const Thing& a = things[i];
                const Thing& b = things[j];
                if (!a.sphere->registered() || !b.sphere->registered()) continue;
                const Body* ba = a.body && a.body->enabled() ? a.body : nullptr;
                const Body* bb = b.body && b.body->enabled() ? b.body : nullptr;
                if ((!ba && !bb) || ba == bb) continue;
                if (!a.sphere->isTrigger && !b.sphere->isTrigger) continue;
                if (!physics.layersMeet(a.object->layer(), b.object->layer())) continue;
                const float gap =
                    glm::length(centers[i] - centers[j]) - a.sphere->radius - b.sphere->radius;
                const std::string na = a.object->name();
                const std::string nb = b.object->name();
                if (std::abs(gap) < 1e-3f) {  // too close to call either way
                    got.erase(na + " stay " + nb);
                    got.erase(nb + " stay " + na);
                    continue;
                }
                if (gap > 0.0f) continue;
                want.insert(na + " stay " + nb);
                want.insert(nb + " stay " + na);
            }
        std::vector<std::string> extra;
        std::vector<std::string> missing;
        std::set_difference(got.begin(), got.end(), want.begin(), want.end(),
                            std::back_inserter(extra));
        std::set_difference(want.begin(), want.end(), got.begin(), got.end(),
                            std::back_inserter(missing));
        ASSERT_EQ(extra, std::vector<std::string>{}) << "frame " << frame;
        ASSERT_EQ(missing, std::vector<std::string>{}) << "frame " << frame;
        compared += static_cast<int>(want.size());
    }
    EXPECT_GT(compared, 1000);
}

TEST_F(PhysicsTest, TriggerPairsOfOtherShapesAgreeWithSolidContact) {
    // Capsules, and boxes against boxes, have no overlap test of their own: their trigger pairs
    // go through Bullet's contact algorithms. They must agree with a solid twin as the others do.
    Random rng(23);
    int touching = 0;
    int apart = 0;
    for (int i = 0; i < 240; ++i) {
        const int zoneShape = i % 3;      // sphere, box, capsule
        const int bodyShape = i / 3 % 2;  // capsule, box
        const Quat turn = glm::angleAxis(
            rng.range(0.0f, 6.28f),
            glm::normalize(Vec3(rng.range(-1.0f, 1.0f), 1.0f, rng.range(-1.0f, 1.0f))));
        const Vec3 size(rng.range(0.3f, 2.0f), rng.range(0.5f, 3.0f), rng.range(0.3f, 2.0f));
        std::vector<GameObject*> made;
        for (const char* name : {"zone", "wall"}) {
            auto scope = world.constructing();
            GameObject& g = world.create(name);
            g.transform().setRotation(turn);
            Collider* c = nullptr;
            if (zoneShape == 0) {
                auto& s = g.add<SphereCollider>();
                s.radius = size.x;
                c = &s;
            } else if (zoneShape == 1) {
                auto& b = g.add<BoxCollider>();
                b.size = size;
                c = &b;
            } else {
                auto& cap = g.add<CapsuleCollider>();
                cap.radius = size.x * 0.5f;
                cap.height = size.y + size.x;
                c = &cap;
            }
            c->isTrigger = name[0] == 'z';
            g.add<Listener>(&log);
            made.push_back(&g);
        }
        {
            auto scope = world.constructing();
            GameObject& g = world.create("body");
            g.transform().setPosition(
                Vec3(rng.range(-2.0f, 2.0f), rng.range(-2.0f, 2.0f), rng.range(-2.0f, 2.0f)));
            g.transform().setRotation(
                glm::angleAxis(rng.range(0.0f, 6.28f), Vec3(1.0f, 0.0f, 0.0f)));
            g.add<Body>();
            if (bodyShape == 0) {
                auto& cap = g.add<CapsuleCollider>();
                cap.radius = rng.range(0.2f, 0.8f);
                cap.height = cap.radius * 2.0f + rng.range(0.0f, 1.5f);
            } else {
                g.add<BoxCollider>().size =
                    Vec3(rng.range(0.3f, 1.5f), rng.range(0.3f, 1.5f), rng.range(0.3f, 1.5f));
            }
            g.add<Listener>(&log);
            made.push_back(&g);
        }
        if (zoneShape == 0 && bodyShape == 1) {  // sphere against box has a test of its own
            for (GameObject* g : made)
                world.destroy(*g);
            step();
            continue;
        }
        const Lines lines = step();
        const bool overlap = std::count(lines.begin(), lines.end(), "body stay zone") == 1;
        const bool contact = std::count(lines.begin(), lines.end(), "body contact wall") == 1;
        EXPECT_EQ(overlap, contact) << "case " << i;
        (overlap ? touching : apart) += 1;
        for (GameObject* g : made)
            world.destroy(*g);
        step();
    }
    EXPECT_GT(touching, 30);
    EXPECT_GT(apart, 30);
}

TEST_F(PhysicsTest, TriggersTestedByBulletSeeWhereTheyAreNow) {
    // A capsule has no overlap test of its own: its trigger pairs go through Bullet's contact
    // algorithms, which must see the trigger where it was moved, by itself or with its body.
    struct Case {
        const char* name;
        bool senseOnBody;  // the capsule trigger rides on the moving creature, else it is moved
    };
    for (const Case& c : {Case{"capsule zone moved", false}, Case{"capsule sense carried", true}}) {
        SCOPED_TRACE(c.name);
        Engine fresh{EngineOptions{.frameTime = 0.02f}};
        World& w = fresh.world();
        Lines lines;
        auto make = [&](const char* name, Vec3 at, Transform* parent) -> GameObject& {
            auto scope = w.constructing();
            GameObject& g = w.create(name, parent);
            g.transform().setPosition(at);
            g.add<Listener>(&lines);
            return g;
        };
        GameObject& post = make("post", Vec3(0.0f), nullptr);
        post.add<SphereCollider>().radius = 0.5f;
        GameObject& walker = make("walker", Vec3(3.0f, 0.0f, 0.0f), nullptr);
        (c.senseOnBody ? walker : post).add<Body>();
        GameObject& zone =
            make("zone", Vec3(3.0f, 0.0f, 0.0f), c.senseOnBody ? &walker.transform() : nullptr);
        auto& capsule = zone.add<CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.isTrigger = true;
        auto stepAt = [&](float x) {
            (c.senseOnBody ? walker : zone).transform().setPosition(Vec3(x, 0.0f, 0.0f));
            lines.clear();
            fresh.step();
            return lines;
        };
        EXPECT_EQ(stepAt(3.0f), Lines{});
        EXPECT_EQ(stepAt(2.5f), Lines{});
        EXPECT_EQ(stepAt(0.8f), (Lines{"post enter zone", "zone enter post", "post stay zone",
                                       "zone stay post"}));
        EXPECT_EQ(stepAt(0.6f), (Lines{"post stay zone", "zone stay post"}));
        EXPECT_EQ(stepAt(3.0f), (Lines{"post exit zone", "zone exit post"}));
    }
}

TEST_F(PhysicsTest, RaysSeeTriggersWhereTheyAreNowAndPreferASolidAtTheSameDistance) {
    GameObject& sensor = fixture<SphereCollider>("sensor", Vec3(0.0f, 0.0f, 3.0f), true);
    GameObject& crate = fixture("crate", Vec3(0.0f, 0.0f, 6.0f), false);
    step();
    const Vec3 forward(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(physics.raycast(Vec3(0.0f), forward, 100.0f));
    EXPECT_EQ(physics.raycast(Vec3(0.0f), forward, 100.0f)->object, &sensor);
    // Moved over several steps without a ray that wanted triggers in between.
    for (float z : {4.0f, 8.0f, 9.0f}) {
        sensor.transform().setPosition(Vec3(0.0f, 0.0f, z));
        step();
    }
    const auto hit = physics.raycast(Vec3(0.0f), forward, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &crate);
    const auto all = physics.raycastAll(Vec3(0.0f), forward, 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].object, &sensor);
    EXPECT_NEAR(all[1].distance, 8.5f, 1e-3f);
    // Moved between two rays, no step.
    sensor.transform().setPosition(Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(physics.raycast(Vec3(0.0f), forward, 100.0f)->object, &sensor);
    // A trigger box in the solid's place: the solid is the nearest hit.
    GameObject& ghost = fixture("ghost", Vec3(0.0f, 0.0f, 6.0f), true);
    sensor.transform().setPosition(Vec3(0.0f, 0.0f, 20.0f));
    const auto tie = physics.raycast(Vec3(0.0f), forward, 100.0f);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->object, &crate);
    EXPECT_EQ(physics.raycastAll(Vec3(0.0f), forward, 100.0f).size(), 3u);
    (void)ghost;
}
