// Slots of the physics world's registrations: reuse under a new generation, and slots whose
// generations ran out.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/physics/slot_table.h"

using platform::physics::PairSide;
using platform::physics::SlotTable;

TEST(SlotTable, FreedSlotsComeBackUnderANewGeneration) {
    SlotTable slots;
    const PairSide a = slots.acquire();
    const PairSide b = slots.acquire();
    EXPECT_NE(a.slot, b.slot);
    EXPECT_NE(a.generation, 0u);
    slots.release(a.slot);
    const PairSide c = slots.acquire();
    EXPECT_EQ(c.slot, a.slot);
    EXPECT_GT(c.generation, a.generation);
    EXPECT_EQ(slots.slotCount(), 2u);
    EXPECT_EQ(slots.taken(), 2u);
}

// Every registration must be told apart from every earlier one in its slot, however often the
// slot is reused: past its last generation a slot is never handed out again.
TEST(SlotTable, ASlotWhoseGenerationsRanOutIsNotReused) {
    constexpr std::uint32_t kLast = 3;
    SlotTable slots(kLast);
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
    for (int i = 0; i < 10; ++i) {
        const PairSide s = slots.acquire();
        EXPECT_TRUE(seen.insert({s.slot, s.generation}).second) << "handed out twice";
        EXPECT_GE(s.generation, 1u);
        EXPECT_LE(s.generation, kLast);
        slots.release(s.slot);
    }
    // Ten registrations in a row, three per slot.
    EXPECT_EQ(slots.slotCount(), 4u);
    EXPECT_EQ(slots.taken(), 0u);
}
