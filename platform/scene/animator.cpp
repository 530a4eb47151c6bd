/*
 * Keeps named integers in a vector searched from the front, plus two clocks that update() advances
 * by the world's delta time. Entries are appended and never removed or reordered, which keeps a
 * slot from integerSlot valid.
 */
#include "platform/scene/animator.h"

#include "platform/core/world.h"

namespace platform {

void Animator::setInteger(std::string_view name, int value) {
    for (auto& [n, v] : params_)
        if (n == name) {
            // Setting the value already held leaves the clock running, so a caller may repeat a
            // state every frame without restarting its blend.
            if (v != value) sinceChange_ = 0.0f;
            v = value;
            return;
        }
    params_.emplace_back(std::string(name), value);
    sinceChange_ = 0.0f;
}

int Animator::getInteger(std::string_view name) const {
    for (const auto& [n, v] : params_)
        if (n == name) return v;
    return 0;
}

int Animator::integerSlot(std::string_view name) const {
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i].first == name) return static_cast<int>(i);
    return -1;
}

void Animator::update() {
    const float dt = world().deltaTime();
    sinceChange_ += dt;
    phase_ += dt;
}

}  // namespace platform
