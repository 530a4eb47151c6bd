// The text atlas's packer: every placed rectangle lies inside the texture and overlaps no other.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/render/shelf_packer.h"

using namespace platform;

// Sizes come from a fixed seed, so each run tries the same rectangles. The generator is not
// reseeded between rounds, so the second round packs a different sequence into the cleared
// texture.
TEST(ShelfPacker, PlacesWithoutOverlapUntilFullThenAgainAfterClearing) {
    ShelfPacker packer(256);
    std::mt19937 gen(5);
    struct Placed {
        int x, y, w, h;
    };
    for (int round = 0; round < 2; ++round) {
        std::vector<Placed> placed;
        int refused = 0;
        for (int i = 0; i < 400; ++i) {
            // Widths run from 1 to 120 and heights from 8 to 47, so each request would fit an
            // empty texture.
            const int w = 1 + int(gen() % 120), h = 8 + int(gen() % 40);
            const auto at = packer.place(w, h);
            if (!at) {
                // A refusal does not end the round: a later, smaller rectangle may still find
                // room.
                ++refused;
                continue;
            }
            const Placed p{at->x, at->y, w, h};
            ASSERT_GE(p.x, 0);
            ASSERT_GE(p.y, 0);
            ASSERT_LE(p.x + w, 256);
            ASSERT_LE(p.y + h, 256);
            // Strict comparisons let rectangles share an edge: x 0 with width 10 and x 10 do not
            // overlap.
            for (const Placed& q : placed)
                ASSERT_FALSE(p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h &&
                             q.y < p.y + p.h)
                    << "rectangle " << i << " overlaps another";
            placed.push_back(p);
        }
        EXPECT_GT(placed.size(), 20u);
        EXPECT_GT(refused, 0) << "the texture never filled";
        EXPECT_FALSE(packer.place(257, 1)) << "wider than the texture";
        packer.clear();
    }
}
