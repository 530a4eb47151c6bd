/*
 * Reuses the most recently freed slot first, and grows the table only when none is free.
 */
#include "platform/physics/slot_table.h"

namespace platform::physics {

PairSide SlotTable::acquire() {
    ++taken_;
    if (free_.empty()) {
        generations_.push_back(1);
        return {slotCount() - 1, 1};
    }
    const std::uint32_t slot = free_.back();
    free_.pop_back();
    return {slot, ++generations_[slot]};
}

void SlotTable::release(std::uint32_t slot) {
    --taken_;
    // With a last generation of 2, a slot's second release retires it, so `++` in `acquire` never
    // wraps.
    if (generations_[slot] < lastGeneration_) free_.push_back(slot);
}

}  // namespace platform::physics
