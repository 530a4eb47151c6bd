#pragma once
// Base class of every behaviour attached to a scene object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ref.h"

namespace platform {

class Collider;
class GameObject;
class Transform;
class World;
struct Routine;

/// A behaviour on a scene object. Override the lifecycle calls that the behaviour needs; the engine
/// calls them in the order written down in `World` (see world.h).
class Component : public Removable, public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    // Defined with GameObject (game_object.h), so that the calls, a few hundred a frame, inline.
    inline Transform& transform() const;
    inline World& world() const;

    /// The component's own switch; a switched-off component gets no ticks and no reports.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Runs `fn` once after `seconds` of scaled time, unless this component is removed first.
    /// A `name` lets the call be cancelled or queried.
    void invoke(float seconds, std::function<void()> fn, std::string name = {});
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name) const;

    /// Starts a wait-step routine owned by this component; it ends with the component.
    void startRoutine(Routine routine);

    /// Declares a message that the host may send to this component's object by method name.
    void acceptMessage(std::string method, std::function<void(const std::string&)> handler);
    /// Delivers a message; false when this component does not accept `method`.
    bool receiveMessage(std::string_view method, const std::string& arg);

    /// Weak handle to this component.
    template <class T = Component>
    Ref<T> ref() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

  protected:
    friend class World;
    friend class GameObject;
    friend class PhysicsWorld;

    /// Once, when the object is first active in the hierarchy (inside instantiate or scene load).
    virtual void awake() {}
    /// After awake and every time the component or its object is switched on again.
    virtual void onEnable() {}
    /// When switched off, and before removal.
    virtual void onDisable() {}
    /// Once, before the first frame tick in which the component is active.
    virtual void start() {}
    /// Every fixed physics step (seconds in `World::time().fixedDeltaTime`).
    virtual void fixedUpdate();
    /// Once per frame.
    virtual void update();
    /// Trigger reports: on the first step a pair overlaps, on every step it overlaps (the first
    /// included), and on the first step it no longer does.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& other);
    virtual void onTriggerExit(Collider& /*other*/) {}
    /// First contact of two solid colliders of different bodies; again only after they separated.
    virtual void onCollisionEnter(Collider& /*other*/) {}
    /// When the object (or this component alone) is actually removed.
    virtual void onDestroy() {}

  private:
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable delivered without a matching onDisable
    // Ticks that reached the empty base methods above: the world stops calling them.
    std::uint8_t idleTicks_ = 0;
    // A stay report reached the empty base method: stay reports skip this component from then on.
    bool idleStay_ = false;
    std::uint64_t order_ = 0;  // attach order over the world; orders components within an object
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> messages_;
};

}  // namespace platform
