#pragma once
// Integer animation parameters that a model's animation reads ("Move", "Idle").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class Animator : public Component {
  public:
    void setInteger(std::string_view name, int value);
    /// 0 for a parameter never set.
    int getInteger(std::string_view name) const;
    /// Where the parameter `name` is kept, for `integerAt`, or -1 while it was never set. A
    /// parameter keeps its place once set, so a reader that asks every frame can look it up once.
    int integerSlot(std::string_view name) const;
    int integerAt(int slot) const { return params_[static_cast<std::size_t>(slot)].second; }
    /// How many parameters were ever set: a name looked up in vain is still absent while this
    /// holds.
    std::size_t parameterCount() const { return params_.size(); }
    /// Seconds of scaled time since the parameters last changed (drives blends).
    float sinceChange() const { return sinceChange_; }
    /// Time of the running cycle, for walk and breathing poses.
    float phase() const { return phase_; }

  protected:
    void update() override;

  private:
    std::vector<std::pair<std::string, int>> params_;
    float sinceChange_ = 0.0f;
    float phase_ = 0.0f;
};

}  // namespace platform
