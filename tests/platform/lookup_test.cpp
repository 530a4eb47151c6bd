#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace platform;

TEST(Lookup, ByNameTagAndPathAmongActiveObjects) {
    World w;
    GameObject& canvas = w.create("Canvas");
    GameObject& ad = w.create("Canvas_AD");
    GameObject& test = w.create("ADTest", &ad.transform());
    GameObject& native = w.create("native", &test.transform());
    native.setActive(false);
    GameObject& p1 = w.create("bot");
    p1.setTag("Player");
    GameObject& p2 = w.create("bot");
    p2.setTag("Player");

    EXPECT_EQ(w.find("Canvas"), &canvas);
    EXPECT_EQ(w.find("native"), nullptr);               // inactive objects are not found by name
    EXPECT_EQ(ad.findChild("ADTest/native"), &native);  // but children are, by path
    EXPECT_EQ(ad.findChild("ADTest/missing"), nullptr);
    EXPECT_EQ(ad.findDescendant("native"), &native);
    EXPECT_EQ(w.find("bot"), &p1);
    EXPECT_EQ(w.findWithTag("Player"), &p1);
    EXPECT_EQ(w.findAllWithTag("Player"), (std::vector<GameObject*>{&p1, &p2}));
    p1.setActive(false);
    EXPECT_EQ(w.findAllWithTag("Player"), (std::vector<GameObject*>{&p2}));
}

// Tags change, objects come and go (timed and at once, with their children) and are switched
// off and on; the tag lookups must keep answering what a walk over every object would, in
// creation order.
TEST(Lookup, TagLookupsFollowEveryChangeAsAScanWould) {
    // Retags its object and its parent as they go (a parent is removed before its children): a
    // removed object must not come back to the lookups.
    struct TagOnRemoval : Component {
        void onDestroy() override {
            gameObject().setTag("Player");
            if (Transform* parent = transform().parent()) parent->gameObject().setTag("Evo");
        }
    };
    World w;
    const char* tags[] = {"", "Player", "Food", "Evo"};
    std::mt19937 gen(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
    std::vector<Ref<GameObject>> made;
    auto scan = [&](std::string_view tag) {
        std::vector<GameObject*> out;
        for (const Ref<GameObject>& r : made)
            if (GameObject* o = r.get(); o && o->activeInHierarchy() && o->tag() == tag)
                out.push_back(o);
        return out;
    };
    for (int frame = 0; frame < 300; ++frame) {
        for (int k = 0; k < 6; ++k) {
            GameObject* some =
                made.empty() ? nullptr : made[std::size_t(pick(int(made.size())))].get();
            switch (pick(6)) {
                case 0:
                case 1: {
                    Transform* parent = some && pick(3) == 0 ? &some->transform() : nullptr;
                    GameObject& g = w.create("o", parent);
                    g.setTag(tags[pick(4)]);
                    if (pick(4) == 0) g.add<TagOnRemoval>();
                    made.push_back(g.ref());
                    break;
                }
                case 2:
                    if (some) some->setTag(tags[pick(4)]);
                    break;
                case 3:
                    if (some) some->setActive(!some->activeSelf());
                    break;
                case 4:
                    if (some) w.destroy(*some, pick(2) ? 0.0f : 0.05f);
                    break;
                default:
                    if (some) {
                        // Retagged while its removal is pending: it must not come back.
                        w.destroy(*some);
                        some->setTag(tags[pick(4)]);
                    }
            }
        }
        w.step(1.0f / 60.0f);
        for (const char* tag : tags) {
            const std::vector<GameObject*> want = scan(tag);
            ASSERT_EQ(w.findAllWithTag(tag), want) << "frame " << frame << " tag " << tag;
            ASSERT_EQ(w.findWithTag(tag), want.empty() ? nullptr : want.front()) << frame;
        }
    }
}

TEST(Lookup, ComponentsOnObjectChildrenAndParent) {
    struct A : Component {};
    struct B : Component {};
    World w;
    GameObject& root = w.create("root");
    GameObject& child = w.create("child", &root.transform());
    B& b = child.add<B>();
    A& a = root.add<A>();
    EXPECT_EQ(root.get<B>(), nullptr);
    EXPECT_EQ(root.getInChildren<B>(), &b);
    EXPECT_EQ(child.getInParent<A>(), &a);
    child.setActive(false);
    EXPECT_EQ(root.getInChildren<B>(), nullptr);
    EXPECT_EQ(root.getInChildren<B>(true), &b);
}

TEST(Lookup, MessagesReachAcceptingComponentsOnly) {
    struct Receiver : Component {
        std::string got;
        void awake() override {
            acceptMessage("onVideoComplete", [this](const std::string& s) { got = s; });
        }
    };
    World w;
    GameObject& g = w.create("ADManager");
    Receiver& r = g.add<Receiver>();
    LogCapture capture;
    EXPECT_TRUE(w.sendMessage("ADManager", "onVideoComplete", "ok"));
    EXPECT_EQ(r.got, "ok");
    EXPECT_FALSE(w.sendMessage("ADManager", "noSuchMethod", "x"));
    EXPECT_FALSE(w.sendMessage("Nobody", "onVideoComplete", "x"));
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST(Transform, LocalWorldConversionsAndReparenting) {
    World w;
    GameObject& parent = w.create("p");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = w.create("c", &parent.transform());
    child.transform().setLocalPosition({0, 0, 1});
    // Heading 90 looks along +x; the child sits 2 units ahead of the parent.
    const Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_NEAR(parent.transform().forward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(parent.transform().right().z, -1.0f, 1e-5f);

    child.transform().setParent(nullptr, true);  // detach keeping the world pose
    EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-5f);
    EXPECT_NEAR(child.transform().lossyScale().x, 2.0f, 1e-5f);

    child.transform().setParent(&parent.transform(), false);  // keep the local pose
    EXPECT_NEAR(child.transform().localPosition().x, 12.0f, 1e-5f);

    child.transform().setPosition({0, 5, 0});
    EXPECT_NEAR(glm::length(child.transform().position() - Vec3(0, 5, 0)), 0.0f, 1e-4f);
}

TEST(Transform, EulerRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {0, 350, 0}, {30, 45, 10}, {-20, 200, 5}};
    for (const Vec3& e : cases) {
        const Quat q = quatFromEuler(e);
        const Quat back = quatFromEuler(eulerFromQuat(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_NEAR(eulerFromQuat(quatFromEuler({0, 350, 0})).y, 350.0f, 1e-3f);
    EXPECT_FLOAT_EQ(deltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(deltaAngle(10.0f, 350.0f), -20.0f);
}

// The shortcuts of the Euler conversions must give the very bits of the full formulas: rotations
// feed positions, and positions feed the round's hash.
TEST(Transform, EulerShortcutsGiveTheFullFormulasBits) {
    auto bits = [](const Quat& q) {
        return std::array<std::uint32_t, 4>{
            std::bit_cast<std::uint32_t>(q.w), std::bit_cast<std::uint32_t>(q.x),
            std::bit_cast<std::uint32_t>(q.y), std::bit_cast<std::uint32_t>(q.z)};
    };
    auto full = [](const Vec3& degrees) {
        const Vec3 r = glm::radians(degrees);
        return angleAxis(r.y, kUp) * angleAxis(r.x, kRight) * angleAxis(r.z, kForward);
    };
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    std::vector<Vec3> cases = {{0, 0, 0},    {-0.0f, 90, -0.0f}, {0, -0.0f, 0}, {90, 30, 0},
                               {-90, 0, 40}, {0, 180, 0},        {0, -180, 0},  {270, 10, 0}};
    for (int i = 0; i < 4000; ++i) {
        const float y = angle(gen);
        // Turns about the vertical alone are the common case; the rest have pitch and roll.
        cases.push_back(i % 2 ? Vec3(0.0f, y, 0.0f) : Vec3(angle(gen), y, angle(gen)));
    }
    for (const Vec3& e : cases) {
        const Quat q = quatFromEuler(e);
        EXPECT_EQ(bits(q), bits(full(e))) << e.x << " " << e.y << " " << e.z;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(yawFromQuat(q)),
                  std::bit_cast<std::uint32_t>(eulerFromQuat(q).y))
            << e.x << " " << e.y << " " << e.z;
    }
}

// The turn between two headings must give the bits of its fmod formula, signed zeros and whole
// turns included: steering turns by it every frame.
TEST(Transform, DeltaAngleGivesItsFmodFormulasBits) {
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    auto formula = [](float a, float b) {
        float d = std::fmod(b - a, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    };
    std::vector<float> values = {0.0f,    -0.0f,    180.0f,  -180.0f, 360.0f,   -360.0f,
                                 720.0f,  -720.0f,  359.99f, 360.01f, -359.99f, -360.01f,
                                 719.99f, -719.99f, 1080.0f, 1e9f,    -1e9f,    INFINITY,
                                 NAN,     1e-40f,   -1e-40f, 540.0f,  -540.0f};
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> angle(-1500.0f, 1500.0f);
    for (int i = 0; i < 2000; ++i)
        values.push_back(angle(gen));
    for (float a : {0.0f, -0.0f, 10.0f, 359.5f, -180.0f, 360.0f})
        for (float b : values) {
            EXPECT_EQ(bits(deltaAngle(a, b)), bits(formula(a, b))) << a << " " << b;
            EXPECT_EQ(bits(deltaAngle(b, a)), bits(formula(b, a))) << b << " " << a;
        }
}

// Component lookups by type: a final type is matched by its exact type, any other by its place in
// the hierarchy; both skip removed components and keep component order.
TEST(Lookup, ComponentsByFinalAndByBaseType) {
    struct Sensor : Component {};
    struct WideSensor final : Sensor {};
    struct Marker final : Component {};
    World w;
    GameObject& o = w.create("thing");
    Sensor& plain = o.add<Sensor>();
    WideSensor& wide = o.add<WideSensor>();
    WideSensor& second = o.add<WideSensor>();

    EXPECT_EQ(o.get<Sensor>(), &plain);  // a base type finds its subclasses too, first first
    EXPECT_EQ(o.getAll<Sensor>(), (std::vector<Sensor*>{&plain, &wide, &second}));
    EXPECT_EQ(o.get<WideSensor>(), &wide);
    EXPECT_EQ(o.getAll<WideSensor>(), (std::vector<WideSensor*>{&wide, &second}));
    EXPECT_EQ(o.get<Marker>(), nullptr);
    const GameObject& view = o;
    EXPECT_EQ(view.get<const WideSensor>(), &wide);

    w.destroy(wide);
    w.step(1.0f / 60.0f);
    EXPECT_EQ(o.get<WideSensor>(), &second);
    EXPECT_EQ(o.getAll<Sensor>(), (std::vector<Sensor*>{&plain, &second}));
}
