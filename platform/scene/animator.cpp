#include "platform/scene/animator.h"

#include "platform/core/world.h"

namespace platform {

void Animator::setInteger(const std::string& name, int value) {
    for (auto& [n, v] : params_)
        if (n == name) {
            if (v != value) sinceChange_ = 0.0f;
            v = value;
            return;
        }
    params_.emplace_back(name, value);
    sinceChange_ = 0.0f;
}

int Animator::getInteger(const std::string& name) const {
    for (const auto& [n, v] : params_)
        if (n == name) return v;
    return 0;
}

void Animator::update() {
    const float dt = world().deltaTime();
    sinceChange_ += dt;
    phase_ += dt;
}

}  // namespace platform
