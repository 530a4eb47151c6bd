#pragma once
// A scene object: name, tag, layer, active flag, transform and an ordered list of components.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/chunk_pool.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace platform {

class PhysicsWorld;
class World;

class GameObject : public Removable, public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(World& world, std::string name, std::uint64_t serial);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    /// Physics layer, 0 to 31.
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// Creation order; earlier objects have smaller serials.
    std::uint64_t serial() const { return serial_; }

    bool activeSelf() const { return activeSelf_; }
    /// Its own flag and every ancestor's.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object on or off; children follow through `activeInHierarchy`.
    void setActive(bool on);

    /// Marks a root object to survive scene changes.
    void keepAcrossScenes() { survivesSceneChange_ = true; }
    bool survivesSceneChange() const;

    /// Adds a component; with the object live and active, its creation calls run at once.
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::allocate_shared<T>(PoolAllocator<T>(pool()), std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }

    /// The first component of type T (or derived from it), or nullptr.
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (!c->removed())
                if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->removed())
                if (auto* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    /// On this object or its descendants, depth first in child order. Inactive ones are skipped
    /// unless `includeInactive`.
    template <class T>
    T* getInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = get<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getAll<T>())
            out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().getAllInChildren<T>(out, includeInactive);
    }
    /// On this object or its ancestors.
    template <class T>
    T* getInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().get<T>()) return c;
        return nullptr;
    }

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    /// A direct child by name, or a path of names separated by '/'; inactive children included.
    GameObject* findChild(std::string_view nameOrPath);
    /// A descendant at any depth by name, depth first; inactive ones included.
    GameObject* findDescendant(std::string_view name);

    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

  private:
    // `c` as a T, or nullptr. A final type has no subclasses, so its exact type decides: much
    // cheaper than a cast that searches the class hierarchy, for lookups made every frame.
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    friend class World;
    friend class Transform;
    friend class Component;
    friend class PhysicsWorld;

    /// The components that may answer a trigger-stay report, in component order: those that
    /// left it to the empty base method are not among them. Stay reports come every step for
    /// every overlapping pair, so they reach these alone instead of every component.
    struct StayReceivers {
        static constexpr std::size_t kMax = 3;
        std::array<Component*, kMax> list{};
        std::uint8_t count = 0;
        bool overflow = false;  // more than fit: deliver to every component
        bool stale = true;      // components came, went or turned out idle since the last look
    };
    /// Brought up to date first.
    const StayReceivers& stayReceivers();

    /// The world's pool, which components are made in.
    const std::shared_ptr<ChunkPool>& pool() const;
    void attach(std::shared_ptr<Component> c);
    void onParentChanged();
    void refreshActive();

    World& world_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    std::uint64_t serial_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool awoken_ = false;  // creation calls delivered
    bool survivesSceneChange_ = false;
    double removeAt_ = -1.0;  // scaled time at which a requested removal is due; < 0: none
    StayReceivers stayReceivers_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
};

inline Transform& Component::transform() const {
    return owner_->transform();
}

inline World& Component::world() const {
    return owner_->world();
}

}  // namespace platform
