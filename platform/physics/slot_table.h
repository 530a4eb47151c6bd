#pragma once
// Slots of the physics world's registrations, each with the generation of its current tenant.
// Internal to the physics world.

#include <cstdint>
#include <limits>
#include <vector>

namespace platform::physics {

/// A registration as the physics world's lists hold it: its slot and the generation that the
/// slot had when the registration got it. A collider switched off and on again, or a later
/// collider in the same slot, has another generation.
struct PairSide {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

/// Hands out slots, reusing freed ones under the next generation. Generations start at 1, so that
/// 0 is never a live one. A slot whose generations ran out is never handed out again: a side kept
/// from an earlier tenant can then never match a later one.
class SlotTable {
  public:
    static constexpr std::uint32_t kLastGeneration = std::numeric_limits<std::uint32_t>::max();

    /// `lastGeneration` lower than the default only to see slots run out in tests.
    explicit SlotTable(std::uint32_t lastGeneration = kLastGeneration)
        : lastGeneration_(lastGeneration) {}

    /// A slot for a new registration; `slot == slotCount() - 1` when it is a new slot.
    PairSide acquire();
    /// Frees the slot of a registration.
    void release(std::uint32_t slot);

    /// Slots ever handed out, free, taken or run out.
    std::uint32_t slotCount() const { return static_cast<std::uint32_t>(generations_.size()); }
    /// Slots taken now.
    std::size_t taken() const { return taken_; }

  private:
    std::uint32_t lastGeneration_;
    std::vector<std::uint32_t> generations_;  // by slot, the last one handed out
    std::vector<std::uint32_t> free_;
    std::size_t taken_ = 0;
};

}  // namespace platform::physics
