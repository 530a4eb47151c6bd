// Animation parameters: a reader that looked a parameter's place up once keeps reading it right
// while other parameters come and the value changes.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/scene/animator.h"

using namespace platform;

TEST(AnimatorTest, AParameterKeepsItsSlotWhileOthersAreAdded) {
    World world;
    Animator& a = world.create("Model").add<Animator>();
    EXPECT_EQ(a.integerSlot("Move"), -1);
    EXPECT_EQ(a.getInteger("Move"), 0);

    a.setInteger("Move", 2);
    const int move = a.integerSlot("Move");
    ASSERT_GE(move, 0);
    EXPECT_EQ(a.integerAt(move), 2);
    EXPECT_EQ(a.integerSlot("Idle"), -1);

    // Enough new parameters to move the storage more than once.
    for (int i = 0; i < 40; ++i)
        a.setInteger("extra" + std::to_string(i), i);
    a.setInteger("Idle", -1);
    a.setInteger("Move", 0);
    EXPECT_EQ(a.integerSlot("Move"), move);
    EXPECT_EQ(a.integerAt(move), 0);
    EXPECT_EQ(a.integerAt(a.integerSlot("Idle")), -1);
    EXPECT_EQ(a.integerAt(a.integerSlot("extra7")), 7);
}
