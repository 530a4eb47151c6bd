/*
 * Keeps a scene object's tag, layer, active state and component list consistent with the world
 * that indexes them. A change is stored on the object first and then reported to the world, so
 * callbacks see the new state. Active state is cached for each object and pushed down the
 * transform tree, parents before children, while name lookups walk the same tree and pass over
 * removed objects.
 */
#include "platform/core/game_object.h"

#include <cassert>
#include <utility>

#include "platform/core/world.h"

namespace platform {

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string from = std::exchange(tag_, std::move(tag));
    world_.retag(*this, from);
}

GameObject::GameObject(World& world, std::string name, std::uint64_t serial)
    : world_(world), name_(std::move(name)), serial_(serial), transform_(*this) {}

GameObject::~GameObject() {
    // The parent lists its children by plain pointer, so this entry must go before the transform
    // does.
    if (transform_.parent_) {
        auto& siblings = transform_.parent_->children_;
        std::erase(siblings, &transform_);
        transform_.unlinkFromParent();
    }
    for (Transform* child : transform_.children_) {
        child->unlinkFromParent();
        child->stampChange();
        child->markStale();
    }
    // The world's log of changes must not lead here once this transform is gone.
    if (transform_.logIndex_ != Transform::kNotLogged)
        world_.poseLog_[transform_.logIndex_] = nullptr;
}

void GameObject::setLayer(int layer) {
    assert(layer >= 0 && layer < 32);
    layer_ = layer;
    transform_.stampChange();  // a layer change counts as a change of the pose for its watchers
}

bool GameObject::survivesSceneChange() const {
    // The root's flag alone decides; a mark on an object that has a parent changes nothing.
    const Transform* t = &transform_;
    while (t->parent())
        t = t->parent();
    return t->gameObject().survivesSceneChange_;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive();
}

void GameObject::refreshActive() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children, as the
    // recursion below does.
    const bool parentActive = !transform_.parent_ || transform_.parent_->owner_.activeInHierarchy_;
    const bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        ++world_.receiversVersion_;
        world_.activationChanged(*this, now);
    }
    // A callback may have re-parented children; walk a copy.
    const std::vector<Transform*> children = transform_.children_;
    // A child moved elsewhere meanwhile is still visited, but works out its state from its current
    // parent.
    for (Transform* child : children)
        child->owner_.refreshActive();
}

void GameObject::onParentChanged() {
    refreshActive();
}

const std::shared_ptr<ChunkPool>& GameObject::pool() const {
    return world_.pool_;
}

void GameObject::attach(std::shared_ptr<Component> c) {
    // Owner and order are set before componentAdded, because creation calls may use transform()
    // and world(), which dereference owner_.
    c->owner_ = this;
    c->order_ = world_.nextComponentOrder_++;
    components_.push_back(c);
    stayReceivers_.stale = true;
    ++world_.receiversVersion_;
    world_.componentAdded(*this, *c);
}

const GameObject::StayReceivers& GameObject::stayReceivers() {
    StayReceivers& r = stayReceivers_;
    if (!r.stale) return r;
    r = StayReceivers{};
    r.stale = false;
    for (const auto& c : components_) {
        if (c->idleStay_) continue;
        // Three receivers fill the list without overflow; only a fourth sets it, and the list then
        // holds just the first three.
        if (r.count == StayReceivers::kMax) {
            r.overflow = true;
            break;
        }
        r.list[r.count++] = c.get();
    }
    return r;
}

GameObject* GameObject::findChild(std::string_view nameOrPath) {
    GameObject* at = this;
    // For "a/b" the first pass finds "a" and leaves "b", the second ends with an empty rest. Only
    // the first live "a" is searched, with no return to a later one of that name.
    while (!nameOrPath.empty()) {
        const auto slash = nameOrPath.find('/');
        const std::string_view part = nameOrPath.substr(0, slash);
        GameObject* next = nullptr;
        for (Transform* child : at->transform_.children_)
            if (!child->owner_.removed() && child->owner_.name_ == part) {
                next = &child->owner_;
                break;
            }
        if (!next) return nullptr;
        at = next;
        nameOrPath =
            slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    }
    return at == this ? nullptr : at;
}

GameObject* GameObject::findDescendant(std::string_view name) {
    for (Transform* child : transform_.children_) {
        // Skips the removed child's whole subtree too.
        if (child->owner_.removed()) continue;
        if (child->owner_.name_ == name) return &child->owner_;
        if (GameObject* g = child->owner_.findDescendant(name)) return g;
    }
    return nullptr;
}

}  // namespace platform
