// Screen draws grouped into runs of one GL state: the picture must be the one that drawing every
// quad by itself, in the order given, paints, while draws of one state join up where they may.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/render/draw_batcher.h"

using namespace platform;

namespace {

struct Draw {
    std::uint64_t state;
    Vec2 min, max;
};

/// For every pixel of a `size` × `size` grid, the draws that touch it, in the order painted.
std::vector<std::vector<std::size_t>> paint(const std::vector<Draw>& draws,
                                            const std::vector<std::size_t>& order, int size) {
    std::vector<std::vector<std::size_t>> pixels(std::size_t(size * size));
    for (std::size_t d : order)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // A pixel is covered when its centre lies inside, as the rasteriser decides.
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                if (cx >= draws[d].min.x && cx < draws[d].max.x && cy >= draws[d].min.y &&
                    cy < draws[d].max.y)
                    pixels[std::size_t(y * size + x)].push_back(d);
            }
    return pixels;
}

std::vector<std::size_t> drawingOrder(const DrawBatcher& b) {
    std::vector<std::size_t> order;
    for (const DrawBatcher::Run& r : b.runs())
        order.insert(order.end(), r.draws.begin(), r.draws.end());
    return order;
}

}  // namespace

TEST(DrawBatcher, EveryPixelIsPaintedInTheGivenOrder) {
    std::mt19937 gen(11);
    constexpr int kGrid = 48;
    int merged = 0;
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Draw> draws;
        DrawBatcher batcher;
        const int count = 2 + int(gen() % 30);
        for (int i = 0; i < count; ++i) {
            const Vec2 min(float(gen() % 44) + 0.25f * float(gen() % 4),
                           float(gen() % 44) + 0.25f * float(gen() % 4));
            const Vec2 size(1.0f + float(gen() % 14), 1.0f + float(gen() % 14));
            draws.push_back(Draw{gen() % 4, min, min + size});
            batcher.add(draws.back().state, draws.back().min, draws.back().max);
        }
        std::vector<std::size_t> given(draws.size());
        for (std::size_t i = 0; i < given.size(); ++i)
            given[i] = i;
        const std::vector<std::size_t> order = drawingOrder(batcher);
        ASSERT_EQ(order.size(), draws.size()) << "every draw once";
        ASSERT_EQ(paint(draws, order, kGrid), paint(draws, given, kGrid)) << "trial " << trial;
        for (const DrawBatcher::Run& r : batcher.runs())
            for (std::size_t d : r.draws)
                ASSERT_EQ(draws[d].state, r.state);
        merged += int(draws.size() - batcher.runs().size());
    }
    EXPECT_GT(merged, 500) << "draws of one state hardly ever joined";
}

TEST(DrawBatcher, JoinsOnlyPastDrawsItDoesNotTouch) {
    // Two labels (state 1) on panels (state 2): the second label may join the first only when the
    // panel drawn between them lies elsewhere; a label on its own panel stays after it.
    struct Case {
        const char* what;
        Vec2 panelMin, panelMax;
        std::size_t runs;
    };
    const Case cases[] = {
        {"panel apart from the second label", {0, 100}, {50, 150}, 2},
        {"panel under the second label", {190, 0}, {260, 40}, 3},
        {"panel one pixel short of it",
         {150, 0},
         {199, 40},
         3},  // edges smooth into the next pixel
        {"panel two pixels short of it", {150, 0}, {198, 40}, 2},
    };
    for (const Case& c : cases) {
        DrawBatcher b;
        b.add(1, {0, 0}, {40, 20});
        b.add(2, c.panelMin, c.panelMax);
        b.add(1, {200, 10}, {240, 30});
        ASSERT_EQ(b.runs().size(), c.runs) << c.what;
        EXPECT_EQ(b.runs().front().draws.size(), c.runs == 2 ? 2u : 1u) << c.what;
    }
    DrawBatcher b;
    b.add(1, {0, 0}, {10, 10});
    b.add(1, {5, 5}, {15, 15});  // the same state over itself keeps its order within the run
    ASSERT_EQ(b.runs().size(), 1u);
    EXPECT_EQ(b.runs()[0].draws, (std::vector<std::size_t>{0, 1}));
    b.clear();
    EXPECT_TRUE(b.runs().empty());
    EXPECT_EQ(b.size(), 0u);
}
