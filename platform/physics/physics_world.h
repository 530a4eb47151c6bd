#pragma once
// The collision world: keeps every enabled collider in a Bullet collision world, detects overlaps
// and contacts once per physics step, pushes bodies out of solid colliders and delivers the
// reports.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace platform {

class Body;
class Camera;
class Collider;
class GameObject;

/// One ray hit. The pointers are valid until objects are removed (the end of the frame); keep a
/// `Ref` to hold on to them longer.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    Vec3 point{0.0f};       // world position of the hit
    Vec3 normal{0.0f};      // surface normal at the hit, unit length
    float distance = 0.0f;  // world units from the ray's origin
};

/// Every layer in a ray mask.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// Longest ray the world casts, world units; longer requests are cut to this.
inline constexpr float kMaxRayDistance = 100000.0f;

/// The physics of one world, as a `System` (its step runs after the fixedUpdates) and as a world
/// service (`world.service<PhysicsWorld>()`), where colliders and bodies register themselves.
///
/// A pair of colliders counts only with a body on at least one side, never within one body, and
/// only between layers that meet (`setLayersMeet`). A trigger on either side makes it a trigger
/// pair (enter, stay every step, leave); two solids make a contact pair (first contact once, again
/// only after they separated), and their overlap is pushed out right after detection, before the
/// reports: half each for two bodies, fully for a body against a solid without one. Touching within
/// a millimetre counts as overlapping.
///
/// Reports of one step, in this order: every trigger leave, then every trigger enter and first
/// contact, then every trigger stay. Within each group pairs come in the order in which their
/// colliders were first switched on, and each pair reports first to the earlier side.
class PhysicsWorld : public System {
  public:
    /// Contact records (and pair algorithms) kept ready in the world's pools. A round has a few
    /// solid pairs touching at once, never near this; beyond it records come from the heap.
    static constexpr int kContactPoolSize = 256;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One step: pushes moved colliders into Bullet, detects, separates bodies, delivers reports.
    void physicsStep(World& world, float dt) override;

    /// Pushes the current transforms of every collider into the collision world. Steps and ray
    /// casts do this themselves.
    void syncTransforms();

    /// The nearest hit of a ray from `origin` along `direction` (any length) up to `maxDistance`
    /// world units, against colliders whose layer is in `layerMask`; trigger volumes only with
    /// `includeTriggers`. A collider that contains the origin is not hit.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint32_t layerMask = kAllLayers,
                                      bool includeTriggers = true);
    /// Every hit of the same ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       std::uint32_t layerMask = kAllLayers,
                                       bool includeTriggers = true);
    /// The nearest hit of the ray from `camera` through a screen position (pixels, origin top left)
    /// of a screen of `screenSize` pixels.
    std::optional<RaycastHit> screenRaycast(const Camera& camera, Vec2 screen, Vec2 screenSize,
                                            float maxDistance, std::uint32_t layerMask = kAllLayers,
                                            bool includeTriggers = true);

    /// Whether colliders on layers `a` and `b` may pair (both ways; a layer may be told not to
    /// meet itself). Every two layers meet until told otherwise; a change holds from the next
    /// step on, and pairs of layers that no longer meet end as if their colliders had moved apart.
    void setLayersMeet(int a, int b, bool meet);
    bool layersMeet(int a, int b) const;

    /// Colliders currently registered.
    std::size_t colliderCount() const;
    /// Pairs that overlapped or touched at the last step.
    std::size_t pairCount() const;

  private:
    friend class Collider;
    friend class Body;
    struct Impl;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    /// A design-time value of a collider was assigned: it is looked at again before the next step.
    void colliderChanged(Collider& c);
    /// A body was switched on or off: its colliders look up their body again before the next step.
    void bodyChanged(Body& b);

    // The state lives in `Impl`, which reaches the friends' private parts through these.
    static std::uint32_t& bodyIdOf(Body& b);
    static void notify(Component& c, int kind, Collider& other);
    static const GameObject::StayReceivers& stayReceivers(GameObject& o);
    static bool stayReceiversStale(const GameObject& o);
    static bool idleStay(const Component& c);
    /// Fetches into the cache what delivering a report to `o` reads of the object itself.
    static void prefetchForReports(const GameObject& o, bool stay);
    /// Fetches into the cache what the sync of a collider of `o` reads of the object itself.
    static void prefetchForSync(const GameObject& o);

    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
