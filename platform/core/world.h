#pragma once
// The world: every live scene object, the frame loop, time, scenes and the engine's services.
//
// One frame (`step`):
//   0. systems' beginFrame (input, host messages queued since the last frame)
//   1. pending start calls (components created before this frame that are active)
//   2. physics loop: while the accumulator of scaled time holds a fixed step: every fixedUpdate,
//      then the systems' physics step with its contact and trigger reports
//   3. every update
//   4. delayed calls and wait-step routines whose time has come
//   5. end of frame: removals that are due, then a requested scene change; systems' endFrame
// Within one kind of call, components run in object creation order, then component order.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/chunk_pool.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"

namespace platform {

/// Times of the current frame. Scaled values stop while the time scale is 0.
struct FrameTime {
    float deltaTime = 0.0f;          // scaled seconds of this frame (fixed step inside physics)
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame, capped
    float fixedDeltaTime = 0.02f;    // the physics step, scaled seconds
    float timeScale = 1.0f;
    float maxDeltaTime = 0.1f;  // cap on one frame's time, so a stall cannot make a jump
    double time = 0.0;          // scaled seconds since the world began
    double unscaledTime = 0.0;  // real seconds since the world began
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Engine work that hooks into the frame: physics, input, the host bridge, audio.
class System {
  public:
    virtual ~System() = default;
    virtual void beginFrame(World&) {}
    /// One physics step of `dt` scaled seconds, after the fixedUpdates; delivers its reports.
    virtual void physicsStep(World&, float /*dt*/) {}
    virtual void endFrame(World&) {}
    /// A scene is about to be built: the previous scene's objects are gone, the new ones not yet
    /// made. Called inside `loadSceneNow` or at the end of the frame that asked for the load.
    virtual void sceneLoading(World&, const std::string& /*name*/) {}
};

/// The world's clocks and the physics accumulator: with the random state, what a frame sequence
/// depends on besides the objects, so that it can be played again from the same point.
struct ClockState {
    double time = 0.0;
    double unscaledTime = 0.0;
    std::uint64_t frameCount = 0;
    double accumulator = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
};

/// A template: builds a fresh object tree and returns its root.
using Template = std::function<GameObject&(World&)>;

/// Builds the objects of a scene into the world.
using SceneBuilder = std::function<void(World&)>;

/// The registry of scene builders by name.
class SceneRegistry {
  public:
    static SceneRegistry& global();
    void add(std::string name, SceneBuilder builder);
    const SceneBuilder* find(std::string_view name) const;
    std::vector<std::string> names() const;

  private:
    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
};

/// Registers a scene builder at static initialisation: `static SceneRegistration reg("Menu",
/// build);`
struct SceneRegistration {
    SceneRegistration(std::string name, SceneBuilder builder) {
        SceneRegistry::global().add(std::move(name), std::move(builder));
    }
};

class World {
  public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects -------------------------------------------------------------------------------

    /// Makes an empty object. Outside a construction scope its components wake as they are added.
    GameObject& create(std::string name, Transform* parent = nullptr);

    /// Batches creation calls: objects made inside get theirs when the outermost scope closes, so
    /// a builder can set design-time values before any behaviour wakes up.
    class ConstructionScope {
      public:
        explicit ConstructionScope(World& w) : world_(w) { ++world_.constructionDepth_; }
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

      private:
        World& world_;
    };
    ConstructionScope constructing() { return ConstructionScope(*this); }

    /// Copies a template. The pose is applied to the root before its creation calls run. With
    /// `keepLocalPose`, the root keeps the template's own local position and rotation under
    /// `parent` (position and rotation are then ignored).
    GameObject& instantiate(const Template& t, std::optional<Vec3> position = std::nullopt,
                            std::optional<Quat> rotation = std::nullopt,
                            Transform* parent = nullptr, bool keepLocalPose = false);

    /// Removes the object with its children at the end of the frame in which `delay` scaled seconds
    /// have passed. An earlier request wins over a later, longer one.
    void destroy(GameObject& obj, float delay = 0.0f);
    /// Removes one component at the end of this frame.
    void destroy(Component& c);

    // --- lookups ---------------------------------------------------------------------------------

    /// The first active object with exactly this name, in creation order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// The first component of type T on an active object.
    template <class T>
    T* findComponent() const {
        for (const auto& o : objects_)
            if (!o->removed() && o->activeInHierarchy())
                if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (!o->removed() && o->activeInHierarchy())
                for (T* t : o->getAll<T>())
                    out.push_back(t);
        return out;
    }
    /// Live objects, in creation order (removed ones are gone at the end of their frame).
    std::size_t objectCount() const { return objects_.size(); }
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

    // --- time ------------------------------------------------------------------------------------

    const FrameTime& time() const { return time_; }
    float deltaTime() const { return time_.deltaTime; }
    float timeScale() const { return time_.timeScale; }
    /// Global: stays as set across scene loads.
    void setTimeScale(float s) { time_.timeScale = s < 0.0f ? 0.0f : s; }
    void setFixedDeltaTime(float s) { time_.fixedDeltaTime = s; }

    ClockState clock() const;
    void restoreClock(const ClockState& c);
    /// Runs one frame of `unscaledSeconds` real time (capped at `maxDeltaTime`).
    void step(float unscaledSeconds);

    /// The scene stands still, as a phone's game does while a full-screen host screen covers it:
    /// scaled time does not advance (so no physics step runs and delayed calls and timed waits
    /// wait), and only objects that survive scene changes (the ad manager, the host's screens) get
    /// their frame ticks and routines. Real time goes on. A system that sets it in its
    /// `beginFrame` holds (or frees) that frame already.
    void setSuspended(bool on) { suspended_ = on; }
    bool suspended() const { return suspended_; }

    // --- scenes ----------------------------------------------------------------------------------

    /// Loads a registered scene at the end of this frame; all but surviving objects are removed.
    void loadScene(std::string name);
    void reloadScene() { loadScene(sceneName_); }
    /// Loads at once (start-up and tests). Returns false for an unknown name.
    bool loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    /// How many scene loads have happened (a scene load ends every object of the previous one).
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    void setSceneRegistry(const SceneRegistry* r) { registry_ = r; }

    // --- services --------------------------------------------------------------------------------

    Random& random() { return random_; }

    /// Engine services by type (physics, input, stored settings, the host bridge...). The world
    /// does not own them.
    template <class T>
    void setService(T* s) {
        for (auto& [type, ptr] : services_)
            if (type == std::type_index(typeid(T))) {
                ptr = s;
                return;
            }
        services_.emplace_back(std::type_index(typeid(T)), s);
    }
    template <class T>
    T* service() const {
        for (const auto& [type, ptr] : services_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(ptr);
        return nullptr;
    }
    /// Run-wide state of type `T`, owned by the world: made on first use, gone with the world.
    /// Game code keeps here what outlives its scenes but must not outlive the engine (a single
    /// live instance, a count across scene loads), so every engine starts from a clean slate.
    template <class T>
    T& state() {
        for (auto& [type, ptr] : states_)
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(ptr.get());
        auto owned = std::make_shared<T>();
        T& t = *owned;
        states_.emplace_back(std::type_index(typeid(T)), std::move(owned));
        return t;
    }

    /// Systems run in the order they were added. The world does not own them.
    void addSystem(System* s) { systems_.push_back(s); }
    void removeSystem(System* s);

    /// Delivers a host message to the active object `objectName`; false (with a log line) when no
    /// such object or no component accepting `method` exists.
    bool sendMessage(std::string_view objectName, std::string_view method, const std::string& arg);

    /// The clock of pose changes: every change of an object's local pose, parent or layer takes the
    /// next tick (`Transform::changeStamp`). Whoever reads poses notes the tick it read them at
    /// and knows them unchanged while no transform on the chain has a later one.
    std::uint64_t changeClock() const { return changeClock_; }

    /// Watches a transform's world pose: from now on `takePoseChanges` reports it once it may
    /// have changed. Watches add up; each `watchPose` wants one `unwatchPose` before the transform
    /// goes.
    void watchPose(Transform& t);
    void unwatchPose(Transform& t);
    /// Appends every watched transform whose local pose, parent or layer changed since the last
    /// call, or that lies now below a transform whose local pose or parent did, each once. (One
    /// that left such a subtree changed its own parent on the way out.) Found from the changes
    /// alone: watched transforms that did not change cost nothing here. A transform that changed
    /// and changed back is reported too. The changes are taken: there is one reader per world.
    void takePoseChanges(std::vector<Transform*>& out);

    /// Changes whenever what decides which components a report reaches may have changed: an
    /// object's activity, a component switched on or off, added or removed. Whoever keeps
    /// receivers at hand knows them good while it stays the same, but for the components found
    /// since to leave stay reports alone (`idleStaysFound` counts those).
    std::uint64_t receiversVersion() const { return receiversVersion_; }
    std::uint64_t idleStaysFound() const { return idleStaysFound_; }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    // First among the fields: objects that go with the world still tick it as they unlink.
    std::uint64_t changeClock_ = 0;
    std::uint64_t receiversVersion_ = 1;  // 0 is never a version: what is kept at hand starts stale
    std::uint64_t idleStaysFound_ = 0;
    // Transforms stamped since the last `takePoseChanges` with a watched pose in their subtree, in
    // the order of their first change; null where one went since.
    std::vector<Transform*> poseLog_;
    std::vector<Transform*> poseLogSpare_;  // the previous log, kept for its capacity
    std::vector<Transform*> poseWalk_;

    struct DelayedCall {
        std::weak_ptr<Component> owner;
        double due;
        std::uint64_t order;
        std::string name;
        std::function<void()> fn;
    };
    struct RunningRoutine {
        std::weak_ptr<Component> owner;
        Routine routine;
    };
    /// A started component in a tick list, with its place in the order of calls at hand.
    struct TickEntry {
        std::uint64_t serial;  // its object's
        std::uint64_t order;   // its own attach order
        Component* component;
    };
    /// A requested removal, kept in a heap by due time so that the end of a frame looks only at
    /// the requests whose time has come.
    struct RemovalRequest {
        double due;
        std::weak_ptr<GameObject> object;
    };
    // The ticks a component may leave to the base class (bits of `Component::idleTicks_`).
    static constexpr std::uint8_t kFixedTick = 1;
    static constexpr std::uint8_t kFrameTick = 2;

    void wake(GameObject& obj);
    void activationChanged(GameObject& obj, bool nowActive);
    void componentAdded(GameObject& obj, Component& c);
    void componentEnabledChanged(Component& c);
    void callEnable(Component& c);
    void callDisable(Component& c);
    void closeConstruction();
    void runStarts();
    void enterTickLists(Component& c);
    template <class Call>
    void runTicks(std::vector<TickEntry>& list, std::uint8_t tick, Call call);
    void purgeTickLists();
    /// Drops the tick entries of the removed objects in `removedObjects_`, sorted by serial.
    void purgeTickListsOfRemoved();
    void runFixed();
    void runUpdate();
    void runDelayed();
    void runRoutines();
    void removeDue();
    void removeNow(GameObject& obj);
    void dropRemoved();
    void retag(GameObject& obj, const std::string& from);
    void untag(GameObject& obj);
    /// Takes `obj` out of the list of `tag`, if it is there.
    void dropTagged(GameObject& obj, const std::string& tag);
    void performSceneLoad(const std::string& name);
    bool resumeRoutine(RunningRoutine& r);

    // The objects and their components are made here, close together, as a step walks them.
    std::shared_ptr<ChunkPool> pool_ = std::make_shared<ChunkPool>();
    std::vector<std::shared_ptr<GameObject>> objects_;  // in serial order
    std::uint64_t nextSerial_ = 1;
    std::uint64_t nextComponentOrder_ = 1;
    // Started components whose type overrides the tick, in the order of calls. Entries of removed
    // components are purged before the components are released.
    std::vector<TickEntry> fixedTicks_;
    std::vector<TickEntry> frameTicks_;
    // Component types known to leave a tick to the base class: their components never enter
    // that tick's list.
    std::unordered_map<std::type_index, std::uint8_t> idleTypes_;
    std::vector<RemovalRequest> removals_;     // a min-heap on `due`
    std::vector<GameObject*> removedObjects_;  // removed, not yet dropped from `objects_`
    // The objects not removed that carry each tag but the empty one, in serial order: the game
    // asks for all creatures or all pickups many times a second, among thousands of objects.
    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
    int constructionDepth_ = 0;
    std::vector<Ref<GameObject>> pendingWake_;
    std::vector<std::weak_ptr<Component>> pendingStart_;
    std::vector<std::weak_ptr<Component>> pendingComponentRemoval_;
    std::vector<DelayedCall> delayed_;
    std::uint64_t delayedOrder_ = 0;
    std::list<RunningRoutine> routines_;
    FrameTime time_;
    double accumulator_ = 0.0;
    std::string sceneName_;
    std::optional<std::string> pendingScene_;
    std::uint64_t sceneLoads_ = 0;
    const SceneRegistry* registry_ = nullptr;
    bool suspended_ = false;
    Random random_;
    std::vector<std::pair<std::type_index, void*>> services_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> states_;
    std::vector<System*> systems_;
};

}  // namespace platform
