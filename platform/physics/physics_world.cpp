#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <map>

#include "platform/core/chunk_pool.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/pair_tracker.h"
#include "platform/physics/shape_touch.h"
#include "platform/physics/slot_table.h"
#include "platform/physics/trigger_grid.h"
#include "platform/scene/camera.h"

namespace platform {

using physics::Pair;
using physics::PairSide;
using physics::PairTracker;
using physics::Report;
using physics::ReportKind;
using physics::SlotTable;
using physics::TriggerGrid;

namespace {

using physics::kTouchSlop;
// Smallest extent of a shape, so that a zero scale does not make a degenerate shape.
constexpr float kMinExtent = 1e-4f;
// Bullet's default box margin; smaller boxes get a proportionally smaller one.
constexpr float kBoxMargin = 0.04f;
// Bounds in the trigger grid are grown by this, as Bullet grows its own, so that pairs within
// touching distance are always looked at.
constexpr float kPairReach = 0.02f;
// A solid's bounds in Bullet's broadphase are this much larger than the solid each way, and are
// pushed again only once the solid leaves them: a walking body moves its bounds every dozen steps
// or so instead of every step. Each push costs Bullet two trips of the proxy through its trees
// (into the moving set and, two steps later, back), which in a large world miss the cache at every
// node; the few more pairs the wider bounds let through cost less. Contacts and ray hits come from
// the shapes, so they stay the same.
constexpr float kLooseBounds = 1.0f;

btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

/// World pose of a transform, taken in one walk up the hierarchy. `chain` fingerprints the
/// ancestors, so that a re-parented collider notices that it may belong to another body now.
struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    std::uintptr_t chain = 0;
};

Pose worldPose(const Transform& t) {
    Pose w{t.localPosition(), t.localRotation(), t.localScale(), 0};
    for (const Transform* a = t.parent(); a; a = a->parent()) {
        w.position = a->localPosition() + a->localRotation() * (a->localScale() * w.position);
        w.rotation = a->localRotation() * w.rotation;
        w.scale = a->localScale() * w.scale;
        w.chain = w.chain * 1000003u + reinterpret_cast<std::uintptr_t>(a);
    }
    return w;
}

/// The design-time size values of a collider: sphere (radius), box (size), capsule (radius,
/// height).
Vec3 shapeParams(const Collider& c) {
    switch (c.shape()) {
        case Collider::Shape::Sphere:
            return {static_cast<const SphereCollider&>(c).radius.value(), 0.0f, 0.0f};
        case Collider::Shape::Box:
            return static_cast<const BoxCollider&>(c).size.value();
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            return {cap.radius.value(), cap.height.value(), 0.0f};
        }
    }
    return {};
}

// Every kind of shape takes a block of one size in the pool, so that freeing one through its base
// class needs no record of its kind.
constexpr std::size_t kShapeBlock =
    std::max({sizeof(btSphereShape), sizeof(btBoxShape), sizeof(btCapsuleShape)});
constexpr std::size_t kShapeAlign =
    std::max({alignof(btSphereShape), alignof(btBoxShape), alignof(btCapsuleShape)});

struct ShapeDelete {
    ChunkPool* pool = nullptr;
    void operator()(btCollisionShape* s) const noexcept {
        s->~btCollisionShape();
        pool->deallocate(s, kShapeBlock, kShapeAlign);
    }
};
using ShapePtr = std::unique_ptr<btCollisionShape, ShapeDelete>;

template <class S, class... Args>
std::unique_ptr<S, ShapeDelete> newShape(ChunkPool& pool, Args&&... args) {
    static_assert(sizeof(S) <= kShapeBlock && alignof(S) <= kShapeAlign);
    void* p = pool.allocate(kShapeBlock, kShapeAlign);
    return std::unique_ptr<S, ShapeDelete>(::new (p) S(std::forward<Args>(args)...),
                                           ShapeDelete{&pool});
}

ShapePtr makeShape(ChunkPool& pool, Collider::Shape shape, const Vec3& params,
                   const Vec3& worldScale) {
    const Vec3 s = glm::abs(worldScale);
    switch (shape) {
        case Collider::Shape::Sphere: {
            const float r = std::max(params.x * std::max({s.x, s.y, s.z}), kMinExtent);
            return newShape<btSphereShape>(pool, r);
        }
        case Collider::Shape::Box: {
            const Vec3 half = glm::max(params * s * 0.5f, Vec3(kMinExtent));
            auto box = newShape<btBoxShape>(pool, toBt(half));
            box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case Collider::Shape::Capsule: {
            const float r = std::max(params.x * std::max(s.x, s.z), kMinExtent);
            const float length = std::max(params.y * s.y - 2.0f * r, 0.0f);
            return newShape<btCapsuleShape>(pool, r, length);
        }
    }
    return nullptr;
}

/// Pairs never join two colliders of one body, and only layers that meet pair. Each broadphase
/// proxy carries its body's id (0 for none) as its filter group and its layer as its filter mask,
/// which this filter alone reads: the proxy is at hand here, the collision object would cost a
/// cache miss.
struct BodyPairFilter : btOverlapFilterCallback {
    const std::array<std::uint32_t, 32>* meets = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return p0->m_collisionFilterGroup != p1->m_collisionFilterGroup &&
               (((*meets)[p0->m_collisionFilterMask & 31] >> (p1->m_collisionFilterMask & 31)) &
                1u);
    }
};

/// What the overlap test of a trigger pair needs of one collider, copied out of its Bullet object
/// and shape so that the test reads one small record per side. A sphere needs the first 32 bytes.
struct alignas(16) TestShape {
    btVector3 origin{0, 0, 0};
    int type = INVALID_SHAPE_PROXYTYPE;
    btScalar radius = 0;  // sphere
    btScalar margin = 0;  // box
    btMatrix3x3 basis;
    btVector3 half{0, 0, 0};  // box, without its margin

    static TestShape of(const btTransform& pose, const btCollisionShape* s) {
        TestShape t;
        t.type = s->getShapeType();
        t.origin = pose.getOrigin();
        t.basis = pose.getBasis();
        if (t.type == SPHERE_SHAPE_PROXYTYPE)
            t.radius = static_cast<const btSphereShape*>(s)->getRadius();
        if (t.type == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(s);
            t.half = box->getHalfExtentsWithoutMargin();
            t.margin = box->getMargin();
        }
        return t;
    }
};

/// Whether two trigger-pair shapes overlap (touching within `kTouchSlop` counts), worked out from
/// the shapes alone; empty for shape kinds left to Bullet's contact algorithms. The grid tests
/// spheres and boxes that lie along the world's axes itself; this is for rotated boxes.
std::optional<bool> triggerOverlap(const TestShape& a, const TestShape& b) {
    if (a.type == SPHERE_SHAPE_PROXYTYPE && b.type == SPHERE_SHAPE_PROXYTYPE)
        return physics::spheresTouch(fromBt(a.origin), a.radius, fromBt(b.origin), b.radius);
    const bool sphereBox = a.type == SPHERE_SHAPE_PROXYTYPE && b.type == BOX_SHAPE_PROXYTYPE;
    const bool boxSphere = a.type == BOX_SHAPE_PROXYTYPE && b.type == SPHERE_SHAPE_PROXYTYPE;
    if (sphereBox || boxSphere) {
        const TestShape& sphere = sphereBox ? a : b;
        const TestShape& box = sphereBox ? b : a;
        const btTransform t(box.basis, box.origin);
        return physics::sphereTouchesBox(fromBt(t.invXform(sphere.origin)), sphere.radius,
                                         fromBt(box.half), box.margin);
    }
    return std::nullopt;
}

/// What the grid may test of a shape itself: spheres, and boxes along the world's axes.
physics::TouchShape touchShapeOf(const TestShape& t) {
    physics::TouchShape s;
    s.center = fromBt(t.origin);
    if (t.type == SPHERE_SHAPE_PROXYTYPE) {
        s.kind = physics::TouchShape::Kind::Sphere;
        s.radius = t.radius;
        // Bullet's bounds of a sphere are its centre less and plus its radius, and placeInGrid
        // grows them by kPairReach.
        s.reach = kPairReach;
    } else if (t.type == BOX_SHAPE_PROXYTYPE && t.basis == btMatrix3x3::getIdentity()) {
        // Then the box's frame differs from the world's by its origin alone, to the last bit.
        s.kind = physics::TouchShape::Kind::Box;
        s.half = fromBt(t.half);
        s.margin = t.margin;
    }
    return s;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// --- the world's state
// ----------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    /// One registered collider with its Bullet object and the values last pushed into it.
    /// What a sync reads first comes first, in two cache lines.
    struct alignas(64) Entry {
        Collider* collider = nullptr;    // null while the slot is free
        Transform* transform = nullptr;  // the collider's, kept at hand for the pose checks
        Pose pose;
        Vec3 center{0.0f};
        Vec3 params{0.0f};
        int layer = 0;
        bool bodyDirty = false;
        bool inWorld = false;  // in `world` when solid, in `rayWorld` when a trigger
        bool trigger = false;
        bool rayStale = false;
        bool watched = false;  // resting: the world reports its transform once it may move
        // One of the collider's design-time values was assigned since the last sync: until then
        // `trigger`, `center` and `params` are still its values, and a sync need not read it.
        bool fieldsChanged = true;
        // A trigger's Bullet object is there for rays and the pairs Bullet tests: it takes the
        // collider's pose only when one of those needs it, not at every move.
        bool objectStale = false;
        std::uint64_t id = 0;      // registration id, unique over the world's life; 0 when free
        std::uint64_t serial = 0;  // the collider's serial
        Ref<Body> body;
        std::uint32_t bodyId = 0;
        PoolPtr<btCollisionObject> object;
        ShapePtr shape;
        btVector3 looseMin{0, 0, 0};  // a solid's bounds as Bullet's broadphase has them
        btVector3 looseMax{0, 0, 0};
    };

    /// A trigger pair of shapes without a test of their own, run through Bullet's contact
    /// algorithm for as long as their bounds overlap. Its manifold lives in the dispatcher.
    struct Fallback {
        std::uint32_t slotA = 0;
        std::uint32_t slotB = 0;
        btCollisionAlgorithm* algorithm = nullptr;
        std::uint64_t step = 0;  // the last step that found the pair
    };

    // Bullet's default pools hold 4,096 contacts and as many algorithms, 4.4 MB filled in
    // at start for a game that touches a handful at once.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
        info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    BodyPairFilter filter;
    TriggerGrid::Meets meets;    // per layer, the layers it pairs with
    bool layersChanged = false;  // pairs must be found again under the new matrix
    // The collision objects and shapes of the colliders, close together; it outlives `entries`.
    std::unique_ptr<ChunkPool> pool = std::make_unique<ChunkPool>();
    std::vector<Entry, LargePageAllocator<Entry>>
        entries;  // destroyed after the collision worlds, which still refer to them
    /// The components a stay report to a collider reaches, as the last full look at its object
    /// found them, with the world's receivers version then (0: none kept). While that version
    /// holds they are still the ones: the object's activity and its components are as they were.
    struct KeptStay {
        static constexpr std::size_t kMax = 3;
        std::uint64_t version = 0;
        std::array<Component*, kMax> list{};
        std::uint8_t count = 0;
    };
    /// What delivering a report needs of an entry, by slot, in one cache line: reports reach
    /// entries in no order the memory likes, and a stay report to kept receivers reads nothing
    /// else of its side. The kept receivers are a `KeptStay` spread over the line's gaps.
    struct alignas(64) Hot {
        std::uint32_t generation = 0;  // of the slot's registration; 0 while the slot is free
        std::uint8_t keptCount = 0;
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        std::uint64_t keptVersion = 0;
        std::array<Component*, KeptStay::kMax> kept{};

        KeptStay keptStay() const { return {keptVersion, kept, keptCount}; }
    };
    static_assert(sizeof(Hot) == 64);
    std::vector<Hot, LargePageAllocator<Hot>> hot;
    /// What recording a pair needs of an entry, by slot, four to a cache line: the pairs of a step
    /// reach entries in the order of space, which is none the memory likes.
    struct PairKey {
        std::uint64_t serial = 0;
        std::uint32_t generation = 0;  // as in `hot`
    };
    std::vector<PairKey, LargePageAllocator<PairKey>> pairKeys;
    /// A collider without a body rests once it was synced: until its transform, an ancestor's or
    /// its object's layer changes, or one of its own design-time values is assigned, syncing it
    /// again would change nothing. The world reports the watched transforms of resting colliders
    /// that may have moved, so a step visits only the colliders marked here: those with a body,
    /// those woken, and those not synced since they came or changed. A bit per slot, so that they
    /// are synced in slot order whatever woke them.
    std::vector<std::uint64_t> pending;
    const PhysicsWorld* owner = nullptr;
    World* scene = nullptr;          // the world of the colliders, whose pose changes wake them
    std::vector<Transform*> moved;   // scratch: watched transforms reported by the world
    std::vector<std::uint32_t> due;  // scratch: the slots of one sync pass, in order
    // Solid colliders: Bullet finds their contacts and answers rays against them.
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Trigger colliders, there for rays only: their pairs come from the grid, so this world never
    // pairs anything, and its bounds are brought up to date only before a ray that wants triggers.
    btNullPairCache rayPairs;
    btDbvtBroadphase rayBroadphase{&rayPairs};
    btCollisionWorld rayWorld{&dispatcher, &rayBroadphase, &config};
    std::vector<PairSide> rayStale;  // triggers moved since the last ray that wanted triggers
    TriggerGrid grid;
    TriggerGrid::SlotPairs candidates;  // touching, as the grid tested them
    TriggerGrid::SlotPairs untested;
    std::map<std::pair<std::uint64_t, std::uint64_t>, Fallback> fallbacks;  // by entry ids
    std::uint64_t steps = 0;

    SlotTable slots;
    std::uint64_t nextId = 0;
    std::uint64_t nextSerial = 0;
    std::uint32_t nextBodyId = 0;
    std::vector<PairSide> dirty;  // colliders whose body must be looked up again
    PairTracker tracker;
    std::vector<Pair> current;
    std::vector<Report> reports;
    /// Push-out gathered for one body in a step: the largest push along +axis and -axis, per axis.
    struct Push {
        Body* body;
        Vec3 max{0.0f};
        Vec3 min{0.0f};
    };
    std::vector<Push> pushes;  // in the order the bodies were first pushed

    Impl() {
        meets.fill(0xFFFFFFFFu);
        filter.meets = &meets;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // We push only the bounds of colliders that moved; the step skips Bullet's own pass.
        world.setForceUpdateAllAabbs(false);
        rayWorld.setForceUpdateAllAabbs(false);
        rayBroadphase.m_deferedcollide = true;  // no pair search when a trigger moves
    }

    ~Impl() {
        for (auto& [key, f] : fallbacks)
            freeAlgorithm(f.algorithm);
    }

    void freeAlgorithm(btCollisionAlgorithm* a) {
        a->~btCollisionAlgorithm();  // releases its manifold
        dispatcher.freeCollisionAlgorithm(a);
    }

    /// Ends the fallback pairs of one collider, before its shape or object change or go.
    void dropFallbacks(std::uint32_t slot) {
        for (auto it = fallbacks.begin(); it != fallbacks.end();) {
            if (it->second.slotA == slot || it->second.slotB == slot) {
                freeAlgorithm(it->second.algorithm);
                it = fallbacks.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool alive(const PairSide& s) const {
        return s.slot < hot.size() && hot[s.slot].generation == s.generation;
    }

    std::uint32_t bodyIdOf(Body& b) {
        std::uint32_t& id = PhysicsWorld::bodyIdOf(b);
        if (id == 0) id = ++nextBodyId;
        return id;
    }

    void markDirty(Entry& e, std::uint32_t slot) {
        if (e.bodyDirty) return;
        e.bodyDirty = true;
        e.body.reset();  // never used stale: the body may be going away
        dirty.push_back({slot, hot[slot].generation});
    }

    /// The pose of the collider as its Bullet object should have it.
    static btTransform objectPose(const Entry& e) {
        const Pose& w = e.pose;
        const Vec3 origin = w.position + w.rotation * (w.scale * e.center);
        const Quat& q = w.rotation;
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBt(origin));
    }

    /// Brings a trigger's Bullet object up to the collider's pose.
    static void refreshObject(Entry& e) {
        if (!e.objectStale) return;
        e.objectStale = false;
        e.object->setWorldTransform(objectPose(e));
    }

    void insert(Entry& e) {
        refreshObject(e);
        if (e.trigger)
            rayWorld.addCollisionObject(e.object.get());
        else
            world.addCollisionObject(e.object.get(), static_cast<int>(e.bodyId), e.layer);
        e.inWorld = true;
        if (!e.trigger) loosen(e, true);
    }

    /// Gives Bullet new bounds for a solid when it left its loose ones (or `always`).
    void loosen(Entry& e, bool always) {
        btVector3 lo;
        btVector3 hi;
        e.shape->getAabb(e.object->getWorldTransform(), lo, hi);
        // Bullet grows the bounds by its contact threshold, so do we.
        const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
        lo -= reach;
        hi += reach;
        const bool inside = lo.x() >= e.looseMin.x() && lo.y() >= e.looseMin.y() &&
                            lo.z() >= e.looseMin.z() && hi.x() <= e.looseMax.x() &&
                            hi.y() <= e.looseMax.y() && hi.z() <= e.looseMax.z();
        if (inside && !always) return;
        const btVector3 loose(kLooseBounds, kLooseBounds, kLooseBounds);
        e.looseMin = lo - loose;
        e.looseMax = hi + loose;
        broadphase.setAabb(e.object->getBroadphaseHandle(), e.looseMin, e.looseMax, &dispatcher);
    }

    void takeOut(Entry& e) {
        (e.trigger ? rayWorld : world).removeCollisionObject(e.object.get());
        e.inWorld = false;
    }

    static TriggerGrid::Filter gridFilter(const Entry& e) {
        return {e.bodyId, static_cast<std::uint8_t>(e.layer & 31), e.trigger};
    }

    /// Puts the collider's bounds at `pose` into the trigger grid.
    void placeInGrid(const Entry& e, std::uint32_t slot, const btTransform& pose) {
        btVector3 lo;
        btVector3 hi;
        e.shape->getAabb(pose, lo, hi);
        const Vec3 reach(kPairReach);
        grid.set(slot, {fromBt(lo) - reach, fromBt(hi) + reach}, gridFilter(e),
                 touchShapeOf(TestShape::of(pose, e.shape.get())));
    }

    /// The test shape of a collider as of its last sync, worked out again for the few pairs the
    /// grid leaves untested rather than kept for every collider that moves.
    TestShape testShapeOf(std::uint32_t slot) const {
        const Entry& e = entries[slot];
        return TestShape::of(objectPose(e), e.shape.get());
    }

    void markRayStale(Entry& e, std::uint32_t slot) {
        if (e.rayStale) return;
        e.rayStale = true;
        rayStale.push_back({slot, hot[slot].generation});
    }

    void refreshRayWorld() {
        for (const PairSide& s : rayStale) {
            if (!alive(s)) continue;
            Entry& e = entries[s.slot];
            if (e.rayStale && e.inWorld && e.trigger) {
                refreshObject(e);
                rayWorld.updateSingleAabb(e.object.get());
            }
            e.rayStale = false;
        }
        rayStale.clear();
    }

    /// Takes the trigger pairs of the grid: those it tested itself as they are, the others tested
    /// here, shapes with a test of their own directly, the rest through Bullet's contact algorithm.
    void testTriggerPairs() {
        ++steps;
        candidates.clear();
        untested.clear();
        grid.findPairs(meets, candidates, untested);
        // The statics' records lie far apart: fetch those a few pairs ahead meanwhile.
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (i + kAhead < candidates.size()) {
                __builtin_prefetch(&pairKeys[candidates[i + kAhead].first]);
                __builtin_prefetch(&pairKeys[candidates[i + kAhead].second]);
            }
            addCheckedPair(candidates[i].first, candidates[i].second, true);  // bodies kept apart
        }
        for (const auto& [sa, sb] : untested) {
            if (const std::optional<bool> overlap =
                    triggerOverlap(testShapeOf(sa), testShapeOf(sb))) {
                if (*overlap) addCheckedPair(sa, sb, true);
                continue;
            }
            runFallback(sa, sb);
        }
        for (auto it = fallbacks.begin(); it != fallbacks.end();) {
            if (it->second.step != steps) {
                freeAlgorithm(it->second.algorithm);
                it = fallbacks.erase(it);
            } else {
                ++it;
            }
        }
    }

    void runFallback(std::uint32_t sa, std::uint32_t sb) {
        const std::uint64_t ia = entries[sa].id;
        const std::uint64_t ib = entries[sb].id;
        const auto key = std::make_pair(std::min(ia, ib), std::max(ia, ib));
        auto it = fallbacks.find(key);
        if (it == fallbacks.end()) it = fallbacks.emplace(key, Fallback{sa, sb}).first;
        Fallback& f = it->second;
        refreshObject(entries[f.slotA]);
        refreshObject(entries[f.slotB]);
        const btCollisionObject* a = entries[f.slotA].object.get();
        const btCollisionObject* b = entries[f.slotB].object.get();
        const btCollisionObjectWrapper wa(nullptr, a->getCollisionShape(), a,
                                          a->getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper wb(nullptr, b->getCollisionShape(), b,
                                          b->getWorldTransform(), -1, -1);
        if (!f.algorithm)
            f.algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        f.step = steps;
        btManifoldResult result(&wa, &wb);
        f.algorithm->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
    }

    /// Records a pair of this step; false when it joins one body (made before a body change).
    bool addPair(std::uint32_t slotA, std::uint32_t slotB, bool trigger) {
        if (entries[slotA].bodyId == entries[slotB].bodyId) return false;
        addCheckedPair(slotA, slotB, trigger);
        return true;
    }

    /// Records a pair already known to join two bodies, or a body and none.
    void addCheckedPair(std::uint32_t slotA, std::uint32_t slotB, bool trigger) {
        const PairKey& a = pairKeys[slotA];
        const PairKey& b = pairKeys[slotB];
        if (b.serial < a.serial)
            current.push_back(
                {b.serial, a.serial, {slotB, b.generation}, {slotA, a.generation}, trigger});
        else
            current.push_back(
                {a.serial, b.serial, {slotA, a.generation}, {slotB, b.generation}, trigger});
    }

    void reinsert(Entry& e) {
        takeOut(e);
        insert(e);
    }

    void resolveBody(Entry& e) {
        e.bodyDirty = false;
        setPending(static_cast<std::uint32_t>(&e - entries.data()));
        Body* b = Body::of(e.collider->gameObject());
        e.body = b ? b->ref<Body>() : Ref<Body>();
        const std::uint32_t id = b ? bodyIdOf(*b) : 0;
        if (id == e.bodyId) return;
        e.bodyId = id;
        grid.setFilter(static_cast<std::uint32_t>(&e - entries.data()), gridFilter(e));
        // Its broadphase pairs were filtered for the old body; start them over.
        if (e.inWorld && !e.trigger) reinsert(e);
    }

    void resolveDirty() {
        for (const PairSide& s : dirty)
            if (alive(s) && entries[s.slot].bodyDirty) resolveBody(entries[s.slot]);
        dirty.clear();
    }

    /// Pushes one collider's pose and size into Bullet if they changed since the last time.
    void sync(Entry& e, std::uint32_t slot) {
        const Collider& c = *e.collider;
        const Pose w = worldPose(*e.transform);
        if (w.chain != e.pose.chain) {
            e.pose.chain = w.chain;
            markDirty(e, slot);
        }
        bool refiled = false;
        if (const int layer = hot[slot].object->layer(); layer != e.layer) {
            e.layer = layer;
            refiled = true;
            if (e.inWorld && !e.trigger) reinsert(e);  // its pairs were filtered for the old layer
        }
        // The collider itself lies far from everything else a sync reads.
        const bool look = e.fieldsChanged || !e.shape;
        e.fieldsChanged = false;
        if (look && c.isTrigger.value() != e.trigger) {
            refiled = true;
            dropFallbacks(slot);
            // A solid turned trigger leaves Bullet's pairs, and its contacts with them.
            const bool was = e.inWorld;
            if (was) takeOut(e);
            e.trigger = c.isTrigger;
            if (was) insert(e);
        }
        if (refiled && e.shape) grid.setFilter(slot, gridFilter(e));
        const Vec3 params = look ? shapeParams(c) : e.params;
        const Vec3 center = look ? c.center.value() : e.center;
        const bool resized = !e.shape || params != e.params || w.scale != e.pose.scale;
        if (!resized && w.position == e.pose.position && w.rotation == e.pose.rotation &&
            center == e.center)
            return;
        e.pose = w;
        e.center = center;
        e.params = params;
        const btTransform pose = objectPose(e);
        e.objectStale = e.trigger;
        if (!e.trigger) e.object->setWorldTransform(pose);
        if (resized) {
            ShapePtr shape = makeShape(*pool, c.shape(), params, w.scale);
            dropFallbacks(slot);
            const bool was = e.inWorld;
            if (was) takeOut(e);
            e.object->setCollisionShape(shape.get());
            if (was) insert(e);
            e.shape = std::move(shape);  // the old shape goes only after Bullet let go of it
        } else if (e.inWorld) {
            if (e.trigger)
                markRayStale(e, slot);
            else
                loosen(e, false);
        }
        placeInGrid(e, slot, pose);
    }

    void setPending(std::uint32_t slot) { pending[slot / 64] |= std::uint64_t(1) << (slot % 64); }
    void clearPending(std::uint32_t slot) {
        pending[slot / 64] &= ~(std::uint64_t(1) << (slot % 64));
    }

    /// Marks the resting colliders on a transform the world reported as maybe moved.
    void wake(const Transform& t) {
        for (const auto& c : t.gameObject().components())
            if (const auto* col = dynamic_cast<const Collider*>(c.get());
                col && col->physics_ == owner)
                setPending(col->slot_);
    }

    void watch(Entry& e, bool on) {
        if (e.watched == on) return;
        e.watched = on;
        if (on)
            scene->watchPose(*e.transform);
        else
            scene->unwatchPose(*e.transform);
    }

    void syncAll() {
        if (scene) {
            moved.clear();
            scene->takePoseChanges(moved);
            for (const Transform* t : moved)
                wake(*t);
        }
        due.clear();
        for (std::size_t w = 0; w < pending.size(); ++w)
            for (std::uint64_t bits = pending[w]; bits != 0; bits &= bits - 1)
                due.push_back(static_cast<std::uint32_t>(w * 64 + std::countr_zero(bits)));
        // Each entry leads to its collider, transform and object, all far apart, and a child's
        // transform to its parent's: fetch the entries (all their lines) furthest ahead, what
        // those lead to nearer, and the parents nearer still, meanwhile.
        constexpr std::size_t kEntriesAhead = 24;
        constexpr std::size_t kAhead = 12;
        constexpr std::size_t kParentsAhead = 6;
        // What a pose walk reads of a transform: its local pose and its parent.
        auto prefetchTransform = [](const Transform* t) {
            const auto* p = reinterpret_cast<const char*>(t);
            __builtin_prefetch(p);
            __builtin_prefetch(p + 79);
        };
        const std::size_t n = due.size();
        for (std::size_t k = 0; k < n; ++k) {
            if (k + kEntriesAhead < n) {
                const auto* e = reinterpret_cast<const char*>(&entries[due[k + kEntriesAhead]]);
                for (std::size_t line = 0; line < sizeof(Entry); line += 64)
                    __builtin_prefetch(e + line);
            }
            if (k + kAhead < n)
                if (const Entry& next = entries[due[k + kAhead]]; next.collider) {
                    // The collider's own fields once assigned (a derived shape's run into the next
                    // line), the object's layer and local pose.
                    if (next.fieldsChanged) {
                        const auto* c = reinterpret_cast<const char*>(&next.collider->center);
                        __builtin_prefetch(c);
                        __builtin_prefetch(c + 64);
                    }
                    PhysicsWorld::prefetchForSync(*hot[due[k + kAhead]].object);
                    prefetchTransform(next.transform);
                    // A solid that moved writes its Bullet object's pose and reads its proxy
                    // from it; every collider that moved asks its shape for its bounds.
                    if (!next.trigger) {
                        const auto* o = reinterpret_cast<const char*>(next.object.get());
                        __builtin_prefetch(o);
                        __builtin_prefetch(o + 64);
                        __builtin_prefetch(o + 192);
                    }
                    // A shape's margin lies past its first cache line.
                    const auto* shape = reinterpret_cast<const char*>(next.shape.get());
                    __builtin_prefetch(shape);
                    __builtin_prefetch(shape + kShapeBlock - 1);
                }
            if (k + kParentsAhead < n)
                if (const Entry& next = entries[due[k + kParentsAhead]]; next.collider)
                    if (const Transform* parent = next.transform->parent())
                        prefetchTransform(parent);
            const std::uint32_t i = due[k];
            Entry& e = entries[i];
            if (!e.collider) {
                clearPending(i);
                continue;
            }
            sync(e, i);
            const bool rests = e.bodyId == 0 && !e.bodyDirty;
            if (rests) clearPending(i);
            watch(e, rests);
        }
    }

    void addPush(Body& b, const Vec3& d) {
        // Few bodies are pushed in one step; a linear search beats a map here.
        auto it =
            std::find_if(pushes.begin(), pushes.end(), [&](const Push& p) { return p.body == &b; });
        if (it == pushes.end()) it = pushes.insert(pushes.end(), Push{&b});
        // Per axis the largest push each way: two walls pushing the same way do not add up.
        it->max = glm::max(it->max, d);
        it->min = glm::min(it->min, d);
    }

    /// Collects the touching pairs from Bullet's contacts and the push-outs of solid ones.
    void gatherPairs() {
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            int deepest = 0;
            for (int k = 1; k < points; ++k)
                if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
                    deepest = k;
            const btManifoldPoint& p = m->getContactPoint(deepest);
            if (p.getDistance() > kTouchSlop) continue;
            const auto slotA = static_cast<std::uint32_t>(m->getBody0()->getUserIndex());
            const auto slotB = static_cast<std::uint32_t>(m->getBody1()->getUserIndex());
            const Entry& a = entries[slotA];
            const Entry& b = entries[slotB];
            const bool trigger = a.trigger || b.trigger;
            if (!addPair(slotA, slotB, trigger)) continue;
            if (trigger || p.getDistance() >= 0.0f) continue;
            // The normal points from B to A; each body moves its share of the depth.
            const Vec3 out = fromBt(p.m_normalWorldOnB) * -p.getDistance();
            Body* ba = a.body.get();
            Body* bb = b.body.get();
            const float share = ba && bb ? 0.5f : 1.0f;
            if (ba) addPush(*ba, out * share);
            if (bb) addPush(*bb, -out * share);
        }
    }

    void applyPushes() {
        for (const Push& p : pushes) {
            Transform& t = p.body->transform();
            t.setPosition(t.position() + p.max + p.min);
        }
        pushes.clear();
    }

    /// Delivers one side of a report to every switched-on component of that side's object. Stops
    /// as soon as a handler switched either collider off or removed it (its object may be gone).
    void deliverTo(ReportKind kind, const PairSide& self, const PairSide& other) {
        if (!alive(self) || !alive(other)) return;
        if (kind == ReportKind::TriggerStay && deliverKeptStay(self, other)) return;
        GameObject& obj = *hot[self.slot].object;
        if (!obj.activeInHierarchy()) return;
        deliverAfter(kind, self, other, obj, nullptr);
    }

    /// Delivers a stay report to the receivers kept for the collider, while the world says they
    /// are still the ones: then neither the object nor its list is read. False when there are
    /// none kept or they are out of date.
    bool deliverKeptStay(const PairSide& self, const PairSide& other) {
        if (!scene) return false;
        const KeptStay kept = hot[self.slot].keptStay();  // a copy: handlers may change the table
        if (kept.version != scene->receiversVersion()) return false;
        // One found idle since they were kept left the object's list out of date: a full look
        // brings it, and what is kept, up to date.
        for (std::uint8_t k = 0; k < kept.count; ++k)
            if (PhysicsWorld::idleStay(*kept.list[k])) return false;
        for (std::uint8_t k = 0; k < kept.count; ++k) {
            Component& c = *kept.list[k];
            const std::uint64_t idle = scene->idleStaysFound();
            PhysicsWorld::notify(c, static_cast<int>(ReportKind::TriggerStay),
                                 *hot[other.slot].collider);
            if (!alive(self) || !alive(other)) return true;
            if (scene->receiversVersion() != kept.version || scene->idleStaysFound() != idle) {
                // The handler changed who receives reports: the rest go where a full look finds
                // them.
                GameObject& obj = *hot[self.slot].object;
                if (obj.activeInHierarchy())
                    deliverAfter(ReportKind::TriggerStay, self, other, obj, &c);
                return true;
            }
        }
        return true;
    }

    /// Delivers a report to the components of `obj` that come after `done` (all of them when
    /// null), the object being active.
    void deliverAfter(ReportKind kind, const PairSide& self, const PairSide& other, GameObject& obj,
                      const Component* done) {
        const auto& all = obj.components();
        auto after = [&](const Component* c) {
            if (!c) return std::size_t(0);
            return std::size_t(std::find_if(all.begin(), all.end(),
                                            [&](const auto& p) { return p.get() == c; }) -
                               all.begin()) +
                   1;
        };
        std::size_t from = after(done);
        // Past a handler that added a component, or found one idle, the rest go to every
        // component after it, the new one included, as the walk below would.
        if (kind == ReportKind::TriggerStay && done && PhysicsWorld::stayReceiversStale(obj))
            return deliverFrom(kind, self, other, obj, from);
        if (kind == ReportKind::TriggerStay) {
            // Components that left stay reports to the base class would do nothing with them.
            const auto r = PhysicsWorld::stayReceivers(obj);
            if (!r.overflow) {
                std::uint8_t k = 0;
                if (done) {
                    while (k < r.count && r.list[k] != done)
                        ++k;
                    if (k == r.count) return deliverFrom(kind, self, other, obj, from);
                    ++k;
                } else {
                    keep(self.slot, r);
                }
                for (; k < r.count; ++k) {
                    Component& c = *r.list[k];
                    if (!c.enabled() || c.removed()) continue;
                    PhysicsWorld::notify(c, static_cast<int>(kind), *hot[other.slot].collider);
                    if (!alive(self) || !alive(other) || !obj.activeInHierarchy()) return;
                    // A handler added a component: the rest go to every component after this one,
                    // the new one included, as the walk below would.
                    if (PhysicsWorld::stayReceiversStale(obj)) {
                        from = after(&c);
                        break;
                    }
                }
                if (k == r.count) return;
            }
        }
        deliverFrom(kind, self, other, obj, from);
    }

    /// Delivers a report to every component of `obj` from place `from` on.
    void deliverFrom(ReportKind kind, const PairSide& self, const PairSide& other, GameObject& obj,
                     std::size_t from) {
        for (std::size_t i = from; i < obj.components().size(); ++i) {
            Component& c = *obj.components()[i];
            if (!c.enabled() || c.removed()) continue;
            PhysicsWorld::notify(c, static_cast<int>(kind), *hot[other.slot].collider);
            if (!alive(self) || !alive(other) || !obj.activeInHierarchy()) return;
        }
    }

    /// Keeps the stay receivers of the collider in `slot` that would get a report now, before any
    /// of them runs: good until the world's receivers version moves on.
    template <class Receivers>
    void keep(std::uint32_t slot, const Receivers& r) {
        static_assert(std::tuple_size_v<decltype(r.list)> <= KeptStay::kMax);
        if (!scene) return;
        Hot& h = hot[slot];
        h.keptVersion = scene->receiversVersion();
        h.keptCount = 0;
        for (std::uint8_t k = 0; k < r.count; ++k)
            if (r.list[k]->enabled() && !r.list[k]->removed()) h.kept[h.keptCount++] = r.list[k];
    }

    /// Delivers a step's reports in order. The objects and components of the reports a few places
    /// ahead are fetched into the cache meanwhile: with many colliders they are far apart.
    void deliverAll(const std::vector<Report>& batch) {
        // Four stages: the entries' packed records with their kept receivers, the objects, then
        // their lists of components, then the components. A stay report to kept receivers needs no
        // object.
        constexpr std::size_t kHotAhead = 40;
        constexpr std::size_t kObjectsAhead = 24;
        constexpr std::size_t kListsAhead = 16;
        constexpr std::size_t kComponentsAhead = 8;
        auto objectOf = [&](const PairSide& s) { return alive(s) ? hot[s.slot].object : nullptr; };
        auto keptFor = [&](const Report& r, const PairSide& s) -> const Hot* {
            if (r.kind != ReportKind::TriggerStay || !alive(s)) return nullptr;
            const Hot& h = hot[s.slot];
            return scene && h.keptVersion == scene->receiversVersion() ? &h : nullptr;
        };
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (i + kHotAhead < batch.size()) {
                const Report& r = batch[i + kHotAhead];
                for (const PairSide* s : {&r.a, &r.b})
                    if (s->slot < hot.size()) __builtin_prefetch(&hot[s->slot]);
            }
            if (i + kObjectsAhead < batch.size()) {
                const Report& r = batch[i + kObjectsAhead];
                for (const PairSide* s : {&r.a, &r.b})
                    if (s->slot < hot.size() && !keptFor(r, *s))
                        if (const GameObject* o = hot[s->slot].object)
                            prefetchForReports(*o, r.kind == ReportKind::TriggerStay);
            }
            // A stay report reads the object's receivers, kept in the object itself.
            if (i + kListsAhead < batch.size()) {
                const Report& r = batch[i + kListsAhead];
                if (r.kind != ReportKind::TriggerStay)
                    for (const PairSide* s : {&r.a, &r.b})
                        if (const GameObject* o = objectOf(*s))
                            __builtin_prefetch(o->components().data());
            }
            if (i + kComponentsAhead < batch.size()) {
                const Report& r = batch[i + kComponentsAhead];
                // A handler's own fields may lie past the base's first cache line.
                auto prefetchHandler = [](const Component* c) {
                    const auto* p = reinterpret_cast<const char*>(c);
                    __builtin_prefetch(p);
                    __builtin_prefetch(p + 64);
                };
                for (const PairSide* s : {&r.a, &r.b}) {
                    if (const Hot* kept = keptFor(r, *s)) {
                        for (std::uint8_t k = 0; k < kept->keptCount; ++k)
                            prefetchHandler(kept->kept[k]);
                        continue;
                    }
                    GameObject* o = objectOf(*s);
                    if (!o) continue;
                    const auto& receivers = PhysicsWorld::stayReceivers(*o);
                    if (r.kind == ReportKind::TriggerStay && !receivers.overflow) {
                        for (std::uint8_t k = 0; k < receivers.count; ++k)
                            prefetchHandler(receivers.list[k]);
                    } else {
                        for (const auto& c : o->components())
                            __builtin_prefetch(c.get());
                    }
                }
            }
            const Report& r = batch[i];
            deliverTo(r.kind, r.a, r.b);
            deliverTo(r.kind, r.b, r.a);
        }
    }

    void step() {
        if (layersChanged) {
            layersChanged = false;
            for (Entry& e : entries)
                if (e.collider && e.inWorld && !e.trigger) reinsert(e);
        }
        syncAll();
        resolveDirty();
        current.clear();
        testTriggerPairs();
        world.computeOverlappingPairs();
        dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(),
                                             world.getDispatchInfo(), &dispatcher);
        gatherPairs();
        applyPushes();

        // Handlers may add, switch off or remove colliders: deliver from this step's own list.
        std::vector<Report> batch = std::move(reports);
        batch.clear();
        tracker.update(
            current, [this](const PairSide& s) { return alive(s); }, batch);
        deliverAll(batch);
        reports = std::move(batch);
    }

    // --- ray casts
    // ---------------------------------------------------------------------------------

    struct RayHitRecord {
        std::uint32_t slot;
        std::uint64_t serial;
        float fraction;
        Vec3 normal;
    };

    struct RayFilter : btCollisionWorld::RayResultCallback {
        const Impl& impl;
        std::uint32_t mask;
        bool triggers;
        bool all;
        std::vector<RayHitRecord> hits;

        RayFilter(const Impl& i, std::uint32_t m, bool t, bool a)
            : impl(i), mask(m), triggers(t), all(a) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Entry& e = impl.entries[static_cast<std::uint32_t>(o->getUserIndex())];
            if (!e.collider || (!triggers && e.trigger)) return false;
            return (mask >> e.collider->gameObject().layer()) & 1u;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            const btCollisionObject* o = r.m_collisionObject;
            const btVector3 n = normalInWorld
                                    ? r.m_hitNormalLocal
                                    : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            const auto slot = static_cast<std::uint32_t>(o->getUserIndex());
            RayHitRecord hit{slot, impl.entries[slot].serial, float(r.m_hitFraction), fromBt(n)};
            if (all) {
                hits.push_back(hit);
                return m_closestHitFraction;
            }
            hits.assign(1, hit);
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    };

    std::vector<RaycastHit> cast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                 bool triggers, bool all) {
        const float len = glm::length(direction);
        if (!finite(origin) || !std::isfinite(len) || !(len > 0.0f) || !(maxDistance > 0.0f))
            return {};
        syncAll();
        const Vec3 dir = direction / len;
        const float reach = std::min(maxDistance, kMaxRayDistance);
        RayFilter filterCb(*this, mask, triggers, all);
        world.rayTest(toBt(origin), toBt(origin + dir * reach), filterCb);
        if (triggers) {
            // A trigger only wins the nearest hit when it is strictly nearer than every solid.
            refreshRayWorld();
            rayWorld.rayTest(toBt(origin), toBt(origin + dir * reach), filterCb);
        }
        if (all)
            std::sort(filterCb.hits.begin(), filterCb.hits.end(),
                      [](const RayHitRecord& x, const RayHitRecord& y) {
                          return x.fraction != y.fraction ? x.fraction < y.fraction
                                                          : x.serial < y.serial;
                      });
        std::vector<RaycastHit> out;
        out.reserve(filterCb.hits.size());
        for (const RayHitRecord& h : filterCb.hits) {
            Collider* c = entries[h.slot].collider;
            const float d = h.fraction * reach;
            const float nl = glm::length(h.normal);
            out.push_back(
                {c, &c->gameObject(), origin + dir * d, nl > 0.0f ? h.normal / nl : h.normal, d});
        }
        return out;
    }
};

// --- the public face
// -------------------------------------------------------------------------------

std::uint32_t& PhysicsWorld::bodyIdOf(Body& b) {
    return b.id_;
}

const GameObject::StayReceivers& PhysicsWorld::stayReceivers(GameObject& o) {
    return o.stayReceivers();
}

bool PhysicsWorld::stayReceiversStale(const GameObject& o) {
    return o.stayReceivers_.stale;
}

bool PhysicsWorld::idleStay(const Component& c) {
    return c.idleStay_;
}

void PhysicsWorld::prefetchForReports(const GameObject& o, bool stay) {
    // Its active state, and either the stay receivers it keeps or its list of components. A stay
    // report needs no list, and the receivers may straddle two cache lines.
    __builtin_prefetch(&o.activeInHierarchy_);
    if (stay) {
        const auto* r = reinterpret_cast<const char*>(&o.stayReceivers_);
        __builtin_prefetch(r);
        __builtin_prefetch(r + sizeof(o.stayReceivers_) - 1);
    } else {
        __builtin_prefetch(&o.components_);
    }
}

void PhysicsWorld::prefetchForSync(const GameObject& o) {
    __builtin_prefetch(&o.layer_);
}

void PhysicsWorld::notify(Component& c, int kind, Collider& other) {
    switch (static_cast<ReportKind>(kind)) {
        case ReportKind::TriggerEnter:
            c.onTriggerEnter(other);
            break;
        case ReportKind::TriggerStay:
            c.onTriggerStay(other);
            break;
        case ReportKind::TriggerExit:
            c.onTriggerExit(other);
            break;
        case ReportKind::CollisionEnter:
            c.onCollisionEnter(other);
            break;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the physics world must not call back into it.
    for (auto& e : impl_->entries)
        if (e.collider) {
            impl_->watch(e, false);
            e.collider->physics_ = nullptr;
        }
}

void PhysicsWorld::physicsStep(World&, float) {
    impl_->step();
}

void PhysicsWorld::syncTransforms() {
    impl_->syncAll();
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool includeTriggers) {
    auto hits = impl_->cast(origin, direction, maxDistance, layerMask, includeTriggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool includeTriggers) {
    return impl_->cast(origin, direction, maxDistance, layerMask, includeTriggers, true);
}

std::optional<RaycastHit> PhysicsWorld::screenRaycast(const Camera& camera, Vec2 screen,
                                                      Vec2 screenSize, float maxDistance,
                                                      std::uint32_t layerMask,
                                                      bool includeTriggers) {
    Vec3 origin;
    Vec3 direction;
    camera.screenRay(screen, screenSize, origin, direction);
    return raycast(origin, direction, maxDistance, layerMask, includeTriggers);
}

void PhysicsWorld::setLayersMeet(int a, int b, bool meet) {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32);
    auto& m = impl_->meets;
    const auto before = m;
    if (meet) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    if (m != before) impl_->layersChanged = true;
}

bool PhysicsWorld::layersMeet(int a, int b) const {
    return (impl_->meets[a & 31] >> (b & 31)) & 1u;
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->slots.taken();
}

std::size_t PhysicsWorld::pairCount() const {
    return impl_->tracker.size();
}

void PhysicsWorld::addCollider(Collider& c) {
    Impl& m = *impl_;
    const PairSide side = m.slots.acquire();
    const std::uint32_t slot = side.slot;
    if (slot == m.entries.size()) {
        m.entries.emplace_back();
        m.hot.emplace_back();
        m.pairKeys.emplace_back();
        if (m.pending.size() * 64 < m.entries.size()) m.pending.push_back(0);
    }
    assert(!m.scene || m.scene == &c.gameObject().world());
    m.scene = &c.gameObject().world();
    Impl::Entry& e = m.entries[slot];
    e = Impl::Entry{};
    e.collider = &c;
    e.transform = &c.transform();
    e.id = ++m.nextId;
    if (c.serial_ == 0) c.serial_ = ++m.nextSerial;
    e.serial = c.serial_;
    m.hot[slot] = {.generation = side.generation, .collider = &c, .object = &c.gameObject()};
    m.pairKeys[slot] = {e.serial, side.generation};
    e.object = makePooled<btCollisionObject>(*m.pool);
    e.object->setUserIndex(static_cast<int>(slot));
    c.physics_ = this;
    c.slot_ = slot;
    m.sync(e, slot);  // shape and pose, before Bullet sees the object
    m.resolveBody(e);
    m.insert(e);
}

void PhysicsWorld::removeCollider(Collider& c) {
    Impl& m = *impl_;
    Impl::Entry& e = m.entries[c.slot_];
    m.dropFallbacks(c.slot_);
    if (e.inWorld) m.takeOut(e);
    m.grid.remove(c.slot_);
    m.watch(e, false);
    e = Impl::Entry{};
    m.hot[c.slot_] = {};
    m.pairKeys[c.slot_] = {};
    m.clearPending(c.slot_);
    m.slots.release(c.slot_);
    c.physics_ = nullptr;
    // With no collider left their world may go before this one; a step must not read it then.
    if (m.slots.taken() == 0) m.scene = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    impl_->entries[c.slot_].fieldsChanged = true;
    impl_->setPending(c.slot_);
}

void PhysicsWorld::bodyChanged(Body& b) {
    Impl& m = *impl_;
    std::vector<Collider*> colliders;
    b.gameObject().getAllInChildren<Collider>(colliders, true);
    for (Collider* c : colliders)
        if (c->physics_ == this) m.markDirty(m.entries[c->slot_], c->slot_);
}

}  // namespace platform
