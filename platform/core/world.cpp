/*
 * Takes scene objects from creation to release and drives the frame. A step advances the clock,
 * starts waiting components, runs the fixed steps that the accumulated time covers, then updates,
 * delayed calls, routines, removals and a requested scene load, in that order. Removal has two
 * phases: removeNow makes the callbacks and sets the flags while objects_ still owns the memory,
 * and dropRemoved later unlinks and releases. Objects, tag lists and tick lists are kept in order
 * of creation serial, which the binary searches and one-pass merges depend on.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"

namespace platform {

// --- scene registry
// --------------------------------------------------------------------------------

SceneRegistry& SceneRegistry::global() {
    static SceneRegistry registry;
    return registry;
}

void SceneRegistry::add(std::string name, SceneBuilder builder) {
    // A name registered twice keeps its first place in the list and takes the newer builder.
    for (auto& [n, b] : scenes_)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    scenes_.emplace_back(std::move(name), std::move(builder));
}

const SceneBuilder* SceneRegistry::find(std::string_view name) const {
    for (const auto& [n, b] : scenes_)
        if (n == name) return &b;
    return nullptr;
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, b] : scenes_)
        out.push_back(n);
    return out;
}

// --- world
// -----------------------------------------------------------------------------------------

World::World(std::uint64_t seed) : random_(seed) {}

World::~World() {
    // Every behaviour gets its disable and removal calls, so resources they hold are released.
    const auto objects = objects_;
    // Walks a copy, since removal callbacks may create objects and grow objects_. Roots are
    // enough, because removeNow goes down to the children itself.
    for (const auto& o : objects)
        if (!o->removed() && !o->transform().parent()) removeNow(*o);
    dropRemoved();
}

World::ConstructionScope::~ConstructionScope() {
    // Scopes nest, and the outermost one does the waking. The depth is already 0 by then, so an
    // object created from an awake call is woken at once.
    if (--world_.constructionDepth_ == 0) world_.closeConstruction();
}

GameObject& World::create(std::string name, Transform* parent) {
    auto obj = std::allocate_shared<GameObject>(PoolAllocator<GameObject>(pool_), *this,
                                                std::move(name), nextSerial_++);
    if (parent) {
        // Linked by hand instead of through setParent: a new transform has no watches to pass up
        // and its matrix starts out stale.
        obj->transform_.parent_ = parent;
        parent->children_.push_back(&obj->transform_);
        obj->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        ++receiversVersion_;
    }
    objects_.push_back(obj);
    if (constructionDepth_ > 0)
        pendingWake_.push_back(obj->ref());
    else if (obj->activeInHierarchy_)
        wake(*obj);
    return *obj;
}

void World::closeConstruction() {
    while (!pendingWake_.empty()) {
        // The batch is moved out because an awake call may open another scope and append to
        // pendingWake_ during the loop. An object that is inactive here is not queued again;
        // activationChanged wakes it when it first becomes active.
        const auto batch = std::move(pendingWake_);
        pendingWake_.clear();
        for (const auto& r : batch) {
            GameObject* o = r.get();
            if (o && !o->awoken_ && o->activeInHierarchy_) wake(*o);
        }
    }
}

GameObject& World::instantiate(const Template& t, std::optional<Vec3> position,
                               std::optional<Quat> rotation, Transform* parent,
                               bool keepLocalPose) {
    // Holds back the awake calls until the parent and pose below are set, so components never wake
    // at the template's own pose when another was asked for.
    ConstructionScope scope(*this);
    GameObject& root = t(*this);
    if (parent) root.transform().setParent(parent, false);
    if (!keepLocalPose) {
        // Runs after the parent is attached, so the given position is a world position and is
        // converted to the parent's space.
        if (position) root.transform().setPosition(*position);
        if (rotation) root.transform().setRotation(*rotation);
    }
    return root;
}

void World::wake(GameObject& obj) {
    // Set before the loop because componentAdded does nothing for an object that is not awake.
    obj.awoken_ = true;
    // Indexed, with the size read again each time, because awake may add components and reallocate
    // the vector.
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.awoken_ || c.removed()) continue;
        componentAdded(obj, c);
        // An awake call can switch the object off or remove it. Components not reached stay
        // unawoken, and activationChanged gives them their first calls if the object becomes
        // active again.
        if (!obj.activeInHierarchy_ || obj.removed()) break;
    }
}

void World::componentAdded(GameObject& obj, Component& c) {
    if (!obj.awoken_ || !obj.activeInHierarchy_) return;
    c.awoken_ = true;
    c.awake();
    // Checked again after awake, which may have disabled the component, deactivated its object or
    // removed it.
    if (c.enabled_ && obj.activeInHierarchy_ && !c.removed()) callEnable(c);
    // Queued even when disabled; runStarts keeps it waiting until it is active and enabled.
    pendingStart_.push_back(c.weak_from_this());
}

void World::activationChanged(GameObject& obj, bool nowActive) {
    if (nowActive) {
        if (!obj.awoken_) {
            if (constructionDepth_ == 0) wake(obj);
            return;
        }
        for (std::size_t i = 0; i < obj.components_.size(); ++i) {
            Component& c = *obj.components_[i];
            if (c.removed()) continue;
            // A component that never woke, for instance because an earlier awake switched the
            // object off, gets the full first sequence; the others only get their enable call.
            if (!c.awoken_)
                componentAdded(obj, c);
            else if (c.enabled_)
                callEnable(c);
            if (!obj.activeInHierarchy_) break;
        }
    } else if (obj.awoken_) {
        for (std::size_t i = 0; i < obj.components_.size(); ++i) {
            Component& c = *obj.components_[i];
            if (!c.removed() && c.awoken_) callDisable(c);
        }
    }
}

void World::componentEnabledChanged(Component& c) {
    GameObject& obj = c.gameObject();
    if (!c.awoken_ || !obj.activeInHierarchy_ || c.removed()) return;
    if (c.enabled_)
        callEnable(c);
    else
        callDisable(c);
}

void World::callEnable(Component& c) {
    if (c.enableCalled_) return;
    // The flag changes before the callback, so a nested enable ends at the test above. It also
    // pairs the calls: onDisable runs only after an onEnable that has not been matched yet.
    c.enableCalled_ = true;
    c.onEnable();
}

void World::callDisable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.onDisable();
}

namespace {

// Orders the removal heap so that the earliest due request is on top.
constexpr auto dueLater = [](const auto& a, const auto& b) { return a.due > b.due; };

}  // namespace

void World::destroy(GameObject& obj, float delay) {
    if (obj.removed()) return;
    const double due = time_.time + double(std::max(delay, 0.0f));
    // At time 10, a delay of 2 gives 12, and a later request for 15 is ignored. A request with
    // delay 0 does replace it; the entry for 12 stays in the heap and is skipped when it comes up,
    // as the object is gone.
    if (obj.removeAt_ >= 0.0 && obj.removeAt_ <= due) return;  // an earlier request wins
    obj.removeAt_ = due;
    removals_.push_back({due, obj.weak_from_this()});
    std::push_heap(removals_.begin(), removals_.end(), dueLater);
}

void World::destroy(Component& c) {
    if (c.removed()) return;
    // Only queued here and carried out in removeDue, so a component may ask for its own removal
    // from inside a tick. A second request in the same frame finds it already removed and does
    // nothing.
    pendingComponentRemoval_.push_back(c.weak_from_this());
}

void World::removeSystem(System* s) {
    std::erase(systems_, s);
}

GameObject* World::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->removed() && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

namespace {

auto bySerial(std::vector<GameObject*>& list, std::uint64_t serial) {
    return std::lower_bound(list.begin(), list.end(), serial,
                            [](const GameObject* o, std::uint64_t s) { return o->serial() < s; });
}

}  // namespace

GameObject* World::findWithTag(std::string_view tag) const {
    // Untagged objects are in no tag list, so an empty tag needs a scan of all objects. Both paths
    // return the active match created first.
    if (tag.empty()) {
        for (const auto& o : objects_)
            if (!o->removed() && o->activeInHierarchy_ && o->tag_.empty()) return o.get();
        return nullptr;
    }
    const auto list = tagged_.find(std::string(tag));
    if (list == tagged_.end()) return nullptr;
    for (GameObject* o : list->second)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (tag.empty()) {
        for (const auto& o : objects_)
            if (!o->removed() && o->activeInHierarchy_ && o->tag_.empty()) out.push_back(o.get());
        return out;
    }
    const auto list = tagged_.find(std::string(tag));
    if (list == tagged_.end()) return out;
    for (GameObject* o : list->second)
        if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

void World::retag(GameObject& obj, const std::string& from) {
    if (obj.removed()) return;  // a removed object is in no list
    // obj.tag_ already holds the new tag here, so the old list can only be found through `from`.
    dropTagged(obj, from);
    if (obj.tag_.empty()) return;
    std::vector<GameObject*>& list = tagged_[obj.tag_];
    // Objects are mostly tagged as they are made, so this lands at the end.
    list.insert(bySerial(list, obj.serial_), &obj);
}

void World::untag(GameObject& obj) {
    dropTagged(obj, obj.tag_);
}

void World::dropTagged(GameObject& obj, const std::string& tag) {
    if (tag.empty()) return;
    const auto list = tagged_.find(tag);
    if (list == tagged_.end()) return;
    const auto at = bySerial(list->second, obj.serial_);
    // The search yields the first serial not below the wanted one, so an object missing from the
    // list would otherwise cause its successor to be erased.
    if (at != list->second.end() && *at == &obj) list->second.erase(at);
}

bool World::sendMessage(std::string_view objectName, std::string_view method,
                        const std::string& arg) {
    GameObject* obj = find(objectName);
    if (!obj) {
        log::warn("Bridge", "message {} for missing object {} dropped", method, objectName);
        return false;
    }
    bool delivered = false;
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        // Holds a shared copy, so the component outlives its own receiveMessage even if that call
        // drops it from the object. The loop does not stop at the first taker: several components
        // may accept one message.
        auto c = obj->components_[i];
        if (!c->removed() && c->receiveMessage(method, arg)) delivered = true;
    }
    if (!delivered)
        log::warn("Bridge", "message {} for object {} has no receiver, dropped", method,
                  objectName);
    return delivered;
}

// --- the frame
// -------------------------------------------------------------------------------------

ClockState World::clock() const {
    return {time_.time,   time_.unscaledTime, time_.frameCount,
            accumulator_, time_.timeScale,    time_.fixedDeltaTime};
}

void World::restoreClock(const ClockState& c) {
    time_.time = c.time;
    time_.unscaledTime = c.unscaledTime;
    time_.frameCount = c.frameCount;
    accumulator_ = c.accumulator;
    setTimeScale(c.timeScale);
    time_.fixedDeltaTime = c.fixedDeltaTime;
}

void World::step(float unscaledSeconds) {
    // Caps a long stall: with maxDeltaTime at 0.1, a frame that took 2 seconds advances time by
    // 0.1. A negative input counts as 0.
    float dt = std::clamp(unscaledSeconds, 0.0f, time_.maxDeltaTime);
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    float scaled = suspended_ ? 0.0f : dt * time_.timeScale;
    const double timeBefore = time_.time;
    time_.deltaTime = scaled;
    time_.time += scaled;

    const bool suspendedAtStart = suspended_;
    for (System* s : systems_)
        s->beginFrame(*this);
    if (suspended_ != suspendedAtStart) {
        // A system suspended or resumed the world (the bridge applying a host's report): this
        // frame already follows it.
        scaled = suspended_ ? 0.0f : dt * time_.timeScale;
        time_.deltaTime = scaled;
        // Rebuilt from the time before the frame, as adding again would count this frame's share
        // twice.
        time_.time = timeBefore + scaled;
    }
    // Comes before the fixed steps and the update, so a component started here can tick in this
    // same frame.
    runStarts();

    accumulator_ += scaled;
    constexpr double kSlack = 1e-7;  // absorbs rounding of steps like 1/60 against 0.02
    // With fixed steps of 0.02 and frames of 1/60 s, the first frame runs no step, the second
    // reaches 0.0333, runs one and leaves 0.0133, and the sixth lands on 0.02 up to rounding,
    // where the slack lets it run: five steps in six frames. The test for a positive step length
    // prevents an endless loop.
    while (accumulator_ + kSlack >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0.0f) {
        accumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // Code run inside a fixed step sees the fixed length as deltaTime; the frame's own value
        // is put back after each step for the update.
        time_.deltaTime = time_.fixedDeltaTime;
        runFixed();
        for (System* s : systems_)
            s->physicsStep(*this, time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = scaled;
    }
    // The slack lets a step run slightly early, which can leave a tiny negative remainder.
    if (accumulator_ < 0.0) accumulator_ = 0.0;

    runUpdate();
    runDelayed();
    runRoutines();
    removeDue();
    if (pendingScene_) {
        // Taken out and cleared before loading, so a scene requested while this one is built is
        // kept for the next frame instead of being wiped.
        const std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        performSceneLoad(name);
    }
    for (System* s : systems_)
        s->endFrame(*this);
}

void World::runStarts() {
    if (pendingStart_.empty()) return;
    // Moved out because start() may add components, and their starts are queued for the next frame
    // while this loop runs.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    // Creation order: objects first, then component order (the batch is already in that order
    // except for components added to older objects later, which is what the order of calls means).
    for (auto& w : batch) {
        auto c = w.lock();
        if (!c || c->removed() || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            // Not active and enabled yet, so it goes back in the queue and is tried again next
            // frame.
            pendingStart_.push_back(w);
            continue;
        }
        c->started_ = true;
        enterTickLists(*c);
        c->start();
    }
}

void World::enterTickLists(Component& c) {
    // Types already found to have an empty tick are kept out of that list, so new instances cost
    // nothing per frame.
    const auto known = idleTypes_.find(std::type_index(typeid(c)));
    const std::uint8_t idle = known == idleTypes_.end() ? 0 : known->second;
    const TickEntry entry{c.owner_->serial_, c.order_, &c};
    auto place = [&](std::vector<TickEntry>& list) {
        auto before = [](const TickEntry& x, const TickEntry& y) {
            // Ordered by object serial, then by component order: an entry (5, 1) goes after (5, 0)
            // and before (6, 0). purgeTickListsOfRemoved relies on this order.
            return x.serial != y.serial ? x.serial < y.serial : x.order < y.order;
        };
        // Mostly the newest object: its place is the end.
        if (list.empty() || before(list.back(), entry))
            list.push_back(entry);
        else
            list.insert(std::upper_bound(list.begin(), list.end(), entry, before), entry);
    };
    if (!(idle & kFixedTick)) place(fixedTicks_);
    if (!(idle & kFrameTick)) place(frameTicks_);
}

template <class Call>
void World::runTicks(std::vector<TickEntry>& list, std::uint8_t tick, Call call) {
    // Only starts add entries, and none run during a tick: the list keeps its length here.
    // Components made during the loop are not ticked: they have not started yet.
    bool anyIdle = false;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *list[i].component;
        const GameObject& o = *c.owner_;
        // Entries that should not run are skipped, not erased: disabled ones may come back, and
        // removed ones leave when the lists are purged.
        if (!c.enabled_ || c.removed() || o.removed() || !o.activeInHierarchy_) continue;
        // Tested for each entry, so a suspension begun by one component's tick already holds for
        // those after it.
        if (suspended_ && !o.survivesSceneChange()) continue;
        call(c);
        anyIdle = anyIdle || (c.idleTicks_ & tick);
    }
    if (!anyIdle) return;
    // A component that reached the base class's empty tick leaves the list, and its type with it.
    std::erase_if(list, [&](const TickEntry& e) {
        const Component& c = *e.component;
        if (!(c.idleTicks_ & tick)) return false;
        idleTypes_[std::type_index(typeid(c))] |= tick;
        return true;
    });
}

void World::purgeTickLists() {
    auto gone = [](const TickEntry& e) {
        return e.component->removed() || e.component->owner_->removed();
    };
    std::erase_if(fixedTicks_, gone);
    std::erase_if(frameTicks_, gone);
}

void World::purgeTickListsOfRemoved() {
    // Removed components of live objects were purged when they went, so the entries left to drop
    // are those of the removed objects: found by serial in one pass over each list, which is in
    // serial order too, without visiting a single component.
    auto purge = [&](std::vector<TickEntry>& list) {
        // Needs removedObjects_ sorted by serial. With 3 and 7 removed and entries for 2, 3, 3, 5,
        // 7, the index stays on 3 for both of its entries, and 2 and 5 are kept.
        std::size_t next = 0;
        auto write = list.begin();
        for (const TickEntry& e : list) {
            while (next < removedObjects_.size() && removedObjects_[next]->serial_ < e.serial)
                ++next;
            const bool gone =
                next < removedObjects_.size() && removedObjects_[next]->serial_ == e.serial;
            assert(gone || !(e.component->removed() || e.component->owner_->removed()));
            if (!gone) *write++ = e;
        }
        list.erase(write, list.end());
    };
    purge(fixedTicks_);
    purge(frameTicks_);
}

void World::runFixed() {
    runTicks(fixedTicks_, kFixedTick, [](Component& c) { c.fixedUpdate(); });
}

void World::runUpdate() {
    runTicks(frameTicks_, kFrameTick, [](Component& c) { c.update(); });
}

void World::runDelayed() {
    if (delayed_.empty()) return;
    std::vector<DelayedCall> due;
    // Due calls are moved out before any runs, so a call that schedules another does not disturb
    // the loop; the new one waits for the next frame at the earliest.
    std::erase_if(delayed_, [&](DelayedCall& d) {
        if (d.due > time_.time + 1e-9) return false;
        due.push_back(std::move(d));
        return true;
    });
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& d : due) {
        auto owner = d.owner.lock();
        // A call whose owner has been removed, perhaps by an earlier call of this batch, is
        // dropped.
        if (owner && !owner->removed()) d.fn();
    }
}

bool World::resumeRoutine(RunningRoutine& r) {
    using Wait = Routine::promise_type::Wait;
    auto& p = r.routine.handle.promise();
    switch (p.wait) {
        case Wait::None:
            break;
        case Wait::Seconds:
            if (time_.time + 1e-9 < p.untilTime) return false;
            break;
        case Wait::Frame:
            // For a frame wait, untilTime holds a frame number: a wait begun in frame 10 stores 10
            // and ends in frame 11.
            if (time_.frameCount <= static_cast<std::uint64_t>(p.untilTime)) return false;
            break;
        case Wait::Until:
            if (!p.condition || !p.condition()) return false;
            break;
    }
    p.wait = Wait::None;
    r.routine.handle.resume();
    if (!r.routine.done()) {
        auto& q = r.routine.handle.promise();
        if (q.wait == Wait::Seconds && !q.waitArmed) {
            // The awaiter only leaves a duration, as it has no access to the clock. It counts from
            // the time of this resume: if a wait due at 1.00 is resumed at 1.02, a following wait
            // of 0.5 ends at 1.52.
            q.untilTime = time_.time + double(q.waitSeconds);
            q.waitArmed = true;
        } else if (q.wait == Wait::Frame) {
            q.untilTime = double(time_.frameCount);
        }
    }
    return true;
}

void World::runRoutines() {
    for (auto it = routines_.begin(); it != routines_.end();) {
        auto owner = it->owner.lock();
        if (!owner || owner->removed() || it->routine.done()) {
            it = routines_.erase(it);
            continue;
        }
        const bool held = suspended_ && !owner->gameObject().survivesSceneChange();
        // An inactive owner's routine stands still, but its deadline does not move. If the time
        // ran out meanwhile, it goes on in the first frame in which the owner is active again.
        if (owner->isActiveAndEnabled() && !held) resumeRoutine(*it);
        if (it->routine.done())
            it = routines_.erase(it);
        else
            ++it;
    }
}

void World::removeNow(GameObject& obj) {
    if (obj.removed()) return;
    // All components are disabled before the first onDestroy, so none is still enabled while a
    // sibling is torn down.
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.removed()) continue;
        callDisable(c);
    }
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.removed()) continue;
        if (c.awoken_) c.onDestroy();
        // Set after onDestroy, so weak references to the component still resolve during that call.
        c.removed_ = true;
        ++receiversVersion_;
    }
    untag(obj);
    obj.removed_ = true;
    ++receiversVersion_;
    // A plain pointer is enough, because objects_ keeps ownership until dropRemoved.
    removedObjects_.push_back(&obj);
    // Copied because callbacks below may re-parent transforms and change the list. Children go
    // after their parent, so a parent's onDestroy still finds them present.
    const std::vector<Transform*> children = obj.transform_.children_;
    for (Transform* child : children)
        removeNow(child->gameObject());
}

void World::removeDue() {
    if (!pendingComponentRemoval_.empty()) {
        // Removals requested by the callbacks below collect in the emptied queue and wait for the
        // next frame.
        auto batch = std::move(pendingComponentRemoval_);
        pendingComponentRemoval_.clear();
        std::vector<std::shared_ptr<Component>> released;  // kept until the tick lists let go
        for (auto& w : batch) {
            auto c = w.lock();
            if (!c || c->removed()) continue;
            callDisable(*c);
            if (c->awoken_) c->onDestroy();
            c->removed_ = true;
            std::erase(c->owner_->components_, c);
            c->owner_->stayReceivers_.stale = true;
            ++receiversVersion_;
            released.push_back(std::move(c));
        }
        if (!released.empty()) purgeTickLists();
    }
    const double now = time_.time + 1e-9;
    if (removals_.empty() || removals_.front().due > now) return;

    // Due objects go in creation order. One that a removal call asks to go at once goes in this
    // frame when it comes later in that order than the object being removed, else in the next.
    auto bySerial = [](const std::shared_ptr<GameObject>& a, const std::shared_ptr<GameObject>& b) {
        return a->serial_ > b->serial_;
    };
    // Objects created by removal callbacks get higher serials and wait for the next frame, so a
    // chain of objects that spawn and destroy others cannot keep this loop running.
    const std::uint64_t newest = nextSerial_ - 1;
    std::vector<std::shared_ptr<GameObject>> due;  // a min-heap on serial
    std::vector<RemovalRequest> later;
    auto takeDue = [&](std::uint64_t after) {
        while (!removals_.empty() && removals_.front().due <= now) {
            std::pop_heap(removals_.begin(), removals_.end(), dueLater);
            RemovalRequest r = std::move(removals_.back());
            removals_.pop_back();
            auto o = r.object.lock();
            if (!o || o->removed()) continue;
            // With 4 and 9 due, removing 4 may ask for 7, which then goes before 9. If removing 9
            // asks for 5, that turn has passed and the request is put off.
            if (o->serial_ > after && o->serial_ <= newest) {
                due.push_back(std::move(o));
                std::push_heap(due.begin(), due.end(), bySerial);
            } else {
                later.push_back(std::move(r));
            }
        }
    };
    takeDue(0);
    while (!due.empty()) {
        std::pop_heap(due.begin(), due.end(), bySerial);
        const std::shared_ptr<GameObject> o = std::move(due.back());
        due.pop_back();
        if (o->removed()) continue;
        removeNow(*o);
        takeDue(o->serial_);
    }
    // Put back only after the loop; in the heap they would still count as due and be taken out
    // again after each removal.
    for (RemovalRequest& r : later) {
        removals_.push_back(std::move(r));
        std::push_heap(removals_.begin(), removals_.end(), dueLater);
    }
    dropRemoved();
}

void World::watchPose(Transform& t) {
    ++t.watchers_;
    // The count goes up the whole ancestor chain, because moving an ancestor also moves this pose
    // and must therefore be logged.
    t.addWatchedBelow(1);
}

void World::unwatchPose(Transform& t) {
    assert(t.watchers_ > 0);
    --t.watchers_;
    t.addWatchedBelow(-1);
}

void World::takePoseChanges(std::vector<Transform*>& out) {
    if (poseLog_.empty()) return;
    // The two buffers trade places, so the log can be walked while its memory is reused from frame
    // to frame.
    std::swap(poseLog_, poseLogSpare_);
    poseLog_.clear();
    const std::size_t first = out.size();
    for (Transform* changed : poseLogSpare_) {
        if (!changed) continue;
        changed->logIndex_ = Transform::kNotLogged;
        // Every watched transform in the subtree, skipping branches that hold none.
        poseWalk_.push_back(changed);
        while (!poseWalk_.empty()) {
            Transform* t = poseWalk_.back();
            poseWalk_.pop_back();
            if (t->watchedBelow_ == 0) continue;
            // If a parent and its watched child both changed, the child is reached from each log
            // entry; the flag lets it be reported once. The flags are cleared at the end, for the
            // entries added by this call only.
            if (t->watchers_ != 0 && !t->reported_) {
                t->reported_ = true;
                out.push_back(t);
            }
            poseWalk_.insert(poseWalk_.end(), t->children_.begin(), t->children_.end());
        }
    }
    for (std::size_t i = first; i < out.size(); ++i)
        out[i]->reported_ = false;
}

void World::dropRemoved() {
    if (removedObjects_.empty()) return;
    // Unlink every removed object from the hierarchy first, so that no destructor below touches a
    // transform that is already gone.
    for (GameObject* o : removedObjects_) {
        Transform* parent = o->transform_.parent_;
        // A removed parent has its whole child list cleared in this same loop, so searching it
        // would be wasted work.
        if (parent && !parent->gameObject().removed())
            std::erase(parent->children_, &o->transform_);
        o->transform_.unlinkFromParent();
        o->transform_.stampChange();
        // Must come before the child list is cleared, since it passes the change down through that
        // list.
        o->transform_.markStale();
        o->transform_.children_.clear();
    }
    // Removal runs from parent to child, which need not follow creation order, and both merges
    // below need ascending serials.
    std::sort(removedObjects_.begin(), removedObjects_.end(),
              [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    purgeTickListsOfRemoved();
    // `objects_` is in serial order: the removed ones are found without visiting the others.
    const auto first = std::lower_bound(
        objects_.begin(), objects_.end(), removedObjects_.front()->serial_,
        [](const std::shared_ptr<GameObject>& o, std::uint64_t s) { return o->serial_ < s; });
    std::vector<std::shared_ptr<GameObject>> released;  // released in creation order below
    released.reserve(removedObjects_.size());
    std::size_t next = 0;
    auto write = first;
    for (auto read = first; read != objects_.end(); ++read) {
        if (next < removedObjects_.size() && read->get() == removedObjects_[next]) {
            // Moved aside so that no destructor runs while objects_ is half compacted; they run at
            // the end, when the lists are whole again.
            released.push_back(std::move(*read));
            ++next;
        } else {
            *write++ = std::move(*read);
        }
    }
    assert(next == removedObjects_.size());
    objects_.erase(write, objects_.end());
    removedObjects_.clear();
    released.clear();
}

// --- scenes
// ----------------------------------------------------------------------------------------

void World::loadScene(std::string name) {
    // Only notes the name, so the running frame finishes with its objects intact. A second request
    // before the load replaces the first.
    pendingScene_ = std::move(name);
}

bool World::loadSceneNow(const std::string& name) {
    const SceneRegistry& reg = registry_ ? *registry_ : SceneRegistry::global();
    if (!reg.find(name)) {
        log::error("Scene", "no scene named {}", name);
        return false;
    }
    performSceneLoad(name);
    return true;
}

void World::performSceneLoad(const std::string& name) {
    const SceneRegistry& reg = registry_ ? *registry_ : SceneRegistry::global();
    const SceneBuilder* builder = reg.find(name);
    // Tested before anything is removed, so an unknown name leaves the current scene standing.
    if (!builder) {
        log::error("Scene", "no scene named {}", name);
        return;
    }
    const auto objects = objects_;
    // Only roots are asked whether they survive: a surviving root keeps its children, and a child
    // marked to survive still goes with a root that does not.
    for (const auto& o : objects)
        if (!o->removed() && !o->transform_.parent_ && !o->survivesSceneChange_) removeNow(*o);
    dropRemoved();
    for (System* s : systems_)
        s->sceneLoading(*this, name);
    sceneName_ = name;
    ++sceneLoads_;
    // Covers the builder, so awake calls wait until the whole scene stands and can find objects
    // built after their own. The name and load count are already the new ones by then.
    ConstructionScope scope(*this);
    (*builder)(*this);
}

}  // namespace platform
