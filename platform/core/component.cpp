/*
 * Gives components their default callbacks and their access to the world's queues of delayed calls
 * and routines. Delayed calls and routines are stored in the world with a weak reference to the
 * component, so a queued entry does not keep it alive. Message handlers stay in the component and
 * are looked up by name.
 */
#include "platform/core/component.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace platform {

// Setting the same value again notifies nobody. The flag changes first, so the world sees the new
// state when it is told.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    ++owner_->world_.receiversVersion_;
    owner_->world().componentEnabledChanged(*this);
}

// Reaching this base version records that the tick did nothing here; an override that does not
// call it leaves the bit unset.
void Component::fixedUpdate() {
    idleTicks_ |= World::kFixedTick;
}

void Component::update() {
    idleTicks_ |= World::kFrameTick;
}

// Only the first call counts this component and marks the owner's receiver list stale; later calls
// return at once.
void Component::onTriggerStay(Collider& /*other*/) {
    if (idleStay_) return;
    idleStay_ = true;
    owner_->stayReceivers_.stale = true;
    ++owner_->world_.idleStaysFound_;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed() && owner_->activeInHierarchy();
}

void Component::invoke(float seconds, std::function<void()> fn, std::string name) {
    World& w = world();
    // The due time is absolute: 0.5 seconds asked for at time 10 is stored as 10.5.
    w.delayed_.push_back(World::DelayedCall{weak_from_this(), w.time_.time + double(seconds),
                                            w.delayedOrder_++, std::move(name), std::move(fn)});
}

void Component::cancelInvoke(std::string_view name) {
    auto& calls = world().delayed_;
    const Component* self = this;
    std::erase_if(calls, [&](const World::DelayedCall& d) {
        // An expired owner locks to null and so does not match; calls of the same name from other
        // components stay.
        return d.name == name && d.owner.lock().get() == self;
    });
}

bool Component::isInvoking(std::string_view name) const {
    const auto& calls = world().delayed_;
    return std::any_of(calls.begin(), calls.end(), [&](const World::DelayedCall& d) {
        return d.name == name && d.owner.lock().get() == this;
    });
}

void Component::startRoutine(Routine routine) {
    World& w = world();
    w.routines_.push_back(World::RunningRoutine{weak_from_this(), std::move(routine)});
    // The routine runs at once up to its first wait, so that the code before it happens in the
    // same frame as the call that started it (a routine that only waits then acts stays ordered).
    World::RunningRoutine& r = w.routines_.back();
    r.routine.handle.promise().wait = Routine::promise_type::Wait::None;
    w.resumeRoutine(r);
}

void Component::acceptMessage(std::string method, std::function<void(const std::string&)> handler) {
    messages_.emplace_back(std::move(method), std::move(handler));
}

bool Component::receiveMessage(std::string_view method, const std::string& arg) {
    // Handlers are tried in the order they were added, so the first of two with the same name
    // takes the message.
    for (auto& [name, handler] : messages_)
        if (name == method) {
            handler(arg);
            return true;
        }
    return false;
}

}  // namespace platform
