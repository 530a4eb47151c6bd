// Cost of one physics step: walking bodies among static trigger volumes, through our layer and
// through raw Bullet calls on the same world.
//
// The arena holds, per 20 creatures, 286 pickup spheres and 14 grass boxes (300 static triggers).
// A creature is a body with a solid sphere (radius 0.7, 0.7 above its root) and a sensing sphere
// trigger of radius 9 on a child. The disc grows with the count so that the density stays the same.
// Layers as in the arena: bodies on 8, sensing volumes on 11 meeting only bodies and pickups (12).
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 4.0f;  // units per second
constexpr float kArenaRadius = 65.0f;
constexpr int kTriggersPerCreature = 15;
constexpr float kPickupRadius = 0.5f;
constexpr Vec3 kGrassSize{6.0f, 2.0f, 6.0f};
constexpr float kBodyRadius = 0.7f;
constexpr float kSenseRadius = 9.0f;
constexpr int kBodyLayer = 8;
constexpr int kSenseLayer = 11;
constexpr int kPickupLayer = 12;

struct StaticTrigger {
    Vec3 position;
    bool grass;
};

/// The same arena and the same walks for both worlds.
struct Arena {
    float radius;
    std::vector<StaticTrigger> triggers;
    std::vector<Vec3> walkers;
    std::vector<float> headings;  // radians

    explicit Arena(int creatures) : radius(kArenaRadius * std::sqrt(creatures / 20.0f)) {
        Random rng(7);
        auto inDisc = [&](float r) {
            for (;;) {
                const Vec3 p(rng.range(-r, r), 0.0f, rng.range(-r, r));
                if (glm::length(p) <= r) return p;
            }
        };
        const int count = creatures * kTriggersPerCreature;
        for (int i = 0; i < count; ++i)
            triggers.push_back({inDisc(radius), i % 21 == 0});
        for (int i = 0; i < creatures; ++i) {
            walkers.push_back(inDisc(radius * 0.9f));
            headings.push_back(rng.range(0.0f, 6.2831853f));
        }
    }

    /// Moves every walker one step; at the rim it turns back towards the centre.
    void walk() {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            Vec3& p = walkers[i];
            if (glm::length(p) > radius) headings[i] = std::atan2(-p.x, -p.z) + 0.3f;
            p += Vec3(std::sin(headings[i]), 0.0f, std::cos(headings[i])) * (kSpeed * kStep);
        }
    }
};

/// Counts the reports, as game components would receive them.
class Counter : public Component {
  public:
    long reports = 0;

  protected:
    void onTriggerEnter(Collider&) override { ++reports; }
    void onTriggerStay(Collider&) override { ++reports; }
    void onTriggerExit(Collider&) override { ++reports; }
    void onCollisionEnter(Collider&) override { ++reports; }
};

/// The arena built from our components.
struct OurWorld {
    PhysicsWorld physics;
    World world;
    std::vector<Transform*> bodies;

    /// Without `creatures` only the arena's static triggers are made.
    explicit OurWorld(const Arena& arena, bool creatures = true) {
        world.setService<PhysicsWorld>(&physics);
        for (int layer = 0; layer < 32; ++layer)
            physics.setLayersMeet(kSenseLayer, layer, layer == kBodyLayer || layer == kPickupLayer);
        auto scope = world.constructing();
        for (const StaticTrigger& t : arena.triggers) {
            GameObject& g = world.create(t.grass ? "grass" : "pickup");
            g.transform().setPosition(t.position);
            if (t.grass) {
                auto& box = g.add<BoxCollider>();
                box.size = kGrassSize;
                box.isTrigger = true;
            } else {
                g.setLayer(kPickupLayer);
                auto& s = g.add<SphereCollider>();
                s.radius = kPickupRadius;
                s.isTrigger = true;
            }
            g.add<Counter>();
        }
        for (const Vec3& p : arena.walkers) {
            if (!creatures) break;
            GameObject& g = world.create("creature");
            g.setLayer(kBodyLayer);
            g.transform().setPosition(p);
            g.add<Body>();
            auto& solid = g.add<SphereCollider>();
            solid.radius = kBodyRadius;
            solid.center = Vec3(0.0f, kBodyRadius, 0.0f);
            g.add<Counter>();
            GameObject& sense = world.create("sense", &g.transform());
            sense.setLayer(kSenseLayer);
            auto& s = sense.add<SphereCollider>();
            s.radius = kSenseRadius;
            s.isTrigger = true;
            sense.add<Counter>();
            bodies.push_back(&g.transform());
        }
    }

    void step(const Arena& arena) {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->setPosition(arena.walkers[i]);
        physics.physicsStep(world, kStep);
    }
};

/// The same arena built directly on Bullet's collision world, the way one would without our layer:
/// static objects asleep, moving ones active, the body's own pair ignored.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btSphereShape pickup{kPickupRadius};
    btBoxShape grass{btVector3(kGrassSize.x, kGrassSize.y, kGrassSize.z) * 0.5f};
    btSphereShape solid{kBodyRadius};
    btSphereShape sense{kSenseRadius};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::pair<btCollisionObject*, btCollisionObject*>> bodies;
    long overlaps = 0;

    explicit RawWorld(const Arena& arena) {
        world.setForceUpdateAllAabbs(false);
        for (const StaticTrigger& t : arena.triggers) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(t.grass ? static_cast<btCollisionShape*>(&grass) : &pickup);
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                             btVector3(t.position.x, t.position.y, t.position.z)));
            o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::DefaultFilter);
            objects.push_back(std::move(o));
        }
        for (std::size_t i = 0; i < arena.walkers.size(); ++i) {
            auto a = std::make_unique<btCollisionObject>();
            a->setCollisionShape(&solid);
            auto b = std::make_unique<btCollisionObject>();
            b->setCollisionShape(&sense);
            b->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            a->setIgnoreCollisionCheck(b.get(), true);
            b->setIgnoreCollisionCheck(a.get(), true);
            for (btCollisionObject* o : {a.get(), b.get()}) {
                o->setActivationState(DISABLE_DEACTIVATION);
                world.addCollisionObject(o);
            }
            bodies.emplace_back(a.get(), b.get());
            objects.push_back(std::move(a));
            objects.push_back(std::move(b));
        }
    }

    ~RawWorld() {
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }

    void step(const Arena& arena) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Vec3& p = arena.walkers[i];
            bodies[i].first->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + kBodyRadius, p.z)));
            bodies[i].second->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        world.performDiscreteCollisionDetection();
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() <= 0.0f) {
                    ++overlaps;
                    break;
                }
        }
    }
};

void warmUp(Arena& arena, OurWorld* ours, RawWorld* raw) {
    for (int i = 0; i < 50; ++i) {
        arena.walk();
        if (ours) ours->step(arena);
        if (raw) raw->step(arena);
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    const int creatures = static_cast<int>(state.range(0));
    Arena arena(creatures);
    OurWorld ours(arena);
    warmUp(arena, &ours, nullptr);
    for (auto _ : state) {
        arena.walk();
        ours.step(arena);
    }
    state.counters["colliders"] = double(ours.physics.colliderCount());
    state.counters["pairs"] = double(ours.physics.pairCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RawBulletStep(benchmark::State& state) {
    const int creatures = static_cast<int>(state.range(0));
    Arena arena(creatures);
    RawWorld raw(arena);
    warmUp(arena, nullptr, &raw);
    for (auto _ : state) {
        arena.walk();
        raw.step(arena);
    }
    state.counters["colliders"] = double(raw.objects.size());
}
BENCHMARK(BM_RawBulletStep)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

/// The static triggers of an arena of that many creatures, and nothing that moves: what the
/// colliders that stay where they are cost each step by their number alone.
void BM_StillWorldStep(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    OurWorld ours(arena, false);
    for (int i = 0; i < 5; ++i)
        ours.physics.physicsStep(ours.world, kStep);
    for (auto _ : state)
        ours.physics.physicsStep(ours.world, kStep);
    state.counters["colliders"] = double(ours.physics.colliderCount());
    state.counters["ns_per_collider"] = benchmark::Counter(
        double(ours.physics.colliderCount()) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StillWorldStep)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

/// Both worlds stepped alternately in one loop; `ratio` is our time over Bullet's.
void BM_OverheadRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int creatures = static_cast<int>(state.range(0));
    Arena arena(creatures);
    OurWorld ours(arena);
    RawWorld raw(arena);
    warmUp(arena, &ours, &raw);
    Clock::duration oursTime{};
    Clock::duration rawTime{};
    for (auto _ : state) {
        arena.walk();
        const auto t0 = Clock::now();
        ours.step(arena);
        const auto t1 = Clock::now();
        raw.step(arena);
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        rawTime += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(oursTime).count() / n;
    state.counters["raw_us"] = std::chrono::duration<double, std::micro>(rawTime).count() / n;
    state.counters["ratio"] = double(oursTime.count()) / double(rawTime.count());
}
BENCHMARK(BM_OverheadRatio)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

/// Steps of 20, 200 and 2,000 creatures in turn in one loop, a few steps each so that every world
/// runs with its own data in cache: the growth per 10x creatures.
void BM_Growth(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kCounts[] = {20, 200, 2000};
    std::vector<std::unique_ptr<Arena>> arenas;
    std::vector<std::unique_ptr<OurWorld>> worlds;
    for (int n : kCounts) {
        arenas.push_back(std::make_unique<Arena>(n));
        worlds.push_back(std::make_unique<OurWorld>(*arenas.back()));
        warmUp(*arenas.back(), worlds.back().get(), nullptr);
    }
    constexpr int kBlock = 4;  // steps in a row; the first one of a block is left out
    Clock::duration spent[3]{};
    for (auto _ : state)
        for (std::size_t k = 0; k < 3; ++k)
            for (int i = 0; i < kBlock; ++i) {
                arenas[k]->walk();
                const auto t0 = Clock::now();
                worlds[k]->step(*arenas[k]);
                if (i > 0) spent[k] += Clock::now() - t0;
            }
    const double n = double(state.iterations()) * (kBlock - 1);
    auto us = [&](std::size_t k) {
        return std::chrono::duration<double, std::micro>(spent[k]).count() / n;
    };
    state.counters["us_20"] = us(0);
    state.counters["us_200"] = us(1);
    state.counters["us_2000"] = us(2);
    state.counters["growth_20_200"] = us(1) / us(0);
    state.counters["growth_200_2000"] = us(2) / us(1);
}
BENCHMARK(BM_Growth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
