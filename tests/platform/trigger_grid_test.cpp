// The trigger grid against a search of every two colliders, over runs of moves, removals and
// filter changes that take colliders across cell edges and between the packed and moving lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/trigger_grid.h"

using namespace platform;
using physics::Bounds;
using physics::TriggerGrid;

namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

struct Model {
    std::optional<Bounds> bounds;
    TriggerGrid::Filter filter;
};

bool overlap(const Bounds& a, const Bounds& b) {
    for (int k = 0; k < 3; ++k)
        if (a.max[k] < b.min[k] || b.max[k] < a.min[k]) return false;
    return true;
}

/// Every pair the grid should find, each as (lower slot, higher slot), sorted.
Pairs bruteForce(const std::vector<Model>& models, const TriggerGrid::Meets& meets) {
    Pairs out;
    for (std::uint32_t i = 0; i < models.size(); ++i)
        for (std::uint32_t j = i + 1; j < models.size(); ++j) {
            const Model& a = models[i];
            const Model& b = models[j];
            if (!a.bounds || !b.bounds) continue;
            if (!a.filter.trigger && !b.filter.trigger) continue;
            if (a.filter.body == b.filter.body) continue;  // one body, or two statics
            if (!((meets[a.filter.layer] >> b.filter.layer) & 1u)) continue;
            if (overlap(*a.bounds, *b.bounds)) out.emplace_back(i, j);
        }
    return out;
}

/// The grid's answer in the same form; a pair found twice stays twice, so that the test sees it.
Pairs found(TriggerGrid& grid, const TriggerGrid::Meets& meets) {
    Pairs raw;
    grid.findPairs(meets, raw);
    for (auto& [a, b] : raw)
        if (b < a) std::swap(a, b);
    std::sort(raw.begin(), raw.end());
    return raw;
}

Bounds box(Vec3 center, Vec3 half) {
    return {center - half, center + half};
}

TEST(TriggerGrid, FindsExactlyThePairsOfASearchOfAllPairs) {
    TriggerGrid::Meets meets;
    meets.fill(0xFFFFFFFFu);
    meets[2] &= ~(1u << 3);  // layers 2 and 3 do not meet, and 4 not itself
    meets[3] &= ~(1u << 2);
    meets[4] &= ~(1u << 4);

    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Random rng(seed);
        TriggerGrid grid;
        std::vector<Model> models(240);
        auto randomBounds = [&](float reach) {
            const Vec3 at(rng.range(-reach, reach), rng.range(-2.0f, 2.0f),
                          rng.range(-reach, reach));
            // Mostly small, some spanning many cells, some flat or thin, some points.
            const int kind = rng.range(0, 10);
            const Vec3 half = kind == 0 ? Vec3(rng.range(5.0f, 25.0f), 1.0f, rng.range(5.0f, 25.0f))
                              : kind == 1 ? Vec3(0.0f)
                              : kind == 2 ? Vec3(rng.range(0.1f, 3.0f), 0.0f, 0.05f)
                                          : Vec3(rng.range(0.1f, 1.5f));
            return box(at, half);
        };
        auto randomFilter = [&] {
            TriggerGrid::Filter f;
            // A third have a body; a few bodies hold more than one collider.
            f.body = rng.range(0, 3) == 0 ? static_cast<std::uint32_t>(rng.range(1, 40)) : 0;
            f.layer = static_cast<std::uint8_t>(rng.range(0, 6));
            f.trigger = rng.range(0, 2) == 0;
            return f;
        };
        auto place = [&](std::uint32_t slot, const Bounds& b, const TriggerGrid::Filter& f) {
            models[slot] = {b, f};
            grid.set(slot, b, f);
        };
        for (std::uint32_t s = 0; s < models.size(); ++s)
            if (rng.range(0, 5) != 0) place(s, randomBounds(40.0f), randomFilter());

        for (int step = 0; step < 120; ++step) {
            for (int change = 0; change < 12; ++change) {
                const auto slot = static_cast<std::uint32_t>(rng.range(0, int(models.size())));
                Model& m = models[slot];
                switch (rng.range(0, 7)) {
                    case 0:  // gone, or back in a freed slot
                        if (m.bounds) {
                            grid.remove(slot);
                            m.bounds.reset();
                        } else {
                            place(slot, randomBounds(40.0f), randomFilter());
                        }
                        break;
                    case 1:  // another layer, trigger flag or body
                        if (m.bounds) {
                            m.filter = randomFilter();
                            grid.setFilter(slot, m.filter);
                        }
                        break;
                    case 2:  // far away, outside the cells of everything else
                        if (m.bounds) place(slot, randomBounds(400.0f), m.filter);
                        break;
                    default:  // a short move, often over a cell edge
                        if (m.bounds) {
                            const Vec3 d(rng.range(-1.5f, 1.5f), 0.0f, rng.range(-1.5f, 1.5f));
                            place(slot, {m.bounds->min + d, m.bounds->max + d}, m.filter);
                        }
                        break;
                }
            }
            // Every body moves a little each step, as walking creatures do.
            for (std::uint32_t s = 0; s < models.size(); ++s) {
                Model& m = models[s];
                if (!m.bounds || m.filter.body == 0) continue;
                const Vec3 d(rng.range(-0.3f, 0.3f), 0.0f, rng.range(-0.3f, 0.3f));
                place(s, {m.bounds->min + d, m.bounds->max + d}, m.filter);
            }
            ASSERT_EQ(found(grid, meets), bruteForce(models, meets))
                << "seed " << seed << " step " << step;
        }
    }
}

TEST(TriggerGrid, PairsAtCellEdgesAndAcrossManyCellsAreFoundOnce) {
    TriggerGrid::Meets meets;
    meets.fill(0xFFFFFFFFu);
    TriggerGrid grid;
    const TriggerGrid::Filter statik{0, 0, true};
    const TriggerGrid::Filter mover{1, 0, false};
    // A row of unit triggers, which makes cells a few units wide, and one huge trigger.
    std::uint32_t slot = 0;
    for (int i = 0; i < 200; ++i)
        grid.set(slot++, box(Vec3(float(i), 0.0f, 0.0f), Vec3(0.5f)), statik);
    const std::uint32_t huge = slot++;
    grid.set(huge, box(Vec3(100.0f, 0.0f, 0.0f), Vec3(100.0f, 0.5f, 0.5f)), statik);
    Pairs first;
    grid.findPairs(meets, first);  // packs the statics
    EXPECT_EQ(grid.looseStatics(), 0u);

    struct Case {
        float x;
        float half;
        std::size_t pairs;  // with the row, the huge trigger included
    };
    const Case cases[] = {
        {10.0f, 0.25f, 2},           // inside one trigger
        {10.5f, 0.0f, 3},            // a point on the shared face of two
        {10.5f, 1.25f, 5},           // over three edges
        {50.0f, 20.0f, 42},          // over forty-one of them
        {-5.0f, 4.0f, 0},            // left of everything: the border cells
        {199.5f + 0.25f, 0.25f, 2},  // the row's end, which the huge one reaches too
        {400.0f, 1.0f, 0},           // far right
    };
    for (const Case& c : cases) {
        grid.set(slot, box(Vec3(c.x, 0.0f, 0.0f), Vec3(c.half)), mover);
        Pairs pairs;
        grid.findPairs(meets, pairs);
        std::sort(pairs.begin(), pairs.end());
        EXPECT_EQ(std::adjacent_find(pairs.begin(), pairs.end()), pairs.end()) << "at " << c.x;
        EXPECT_EQ(pairs.size(), c.pairs) << "at " << c.x;
    }
}

TEST(TriggerGrid, ChangedStaticsWaitOutsideThePackedCellsUntilARebuild) {
    TriggerGrid::Meets meets;
    meets.fill(0xFFFFFFFFu);
    TriggerGrid grid;
    const TriggerGrid::Filter statik{0, 0, true};
    for (std::uint32_t s = 0; s < 400; ++s)
        grid.set(s, box(Vec3(float(s % 20) * 3.0f, 0.0f, float(s / 20) * 3.0f), Vec3(1.0f)),
                 statik);
    Pairs pairs;
    grid.findPairs(meets, pairs);
    ASSERT_EQ(grid.looseStatics(), 0u);

    // A few moved ones are searched from the moving list, at their new place only.
    grid.set(7, box(Vec3(100.0f, 0.0f, 100.0f), Vec3(1.0f)), statik);
    grid.set(8, box(Vec3(8.0f * 3.0f, 0.0f, 0.0f), Vec3(1.0f)), statik);  // the same bounds
    EXPECT_EQ(grid.looseStatics(), 1u);
    const std::uint32_t walker = 400;
    const TriggerGrid::Filter mover{1, 0, false};
    auto pairsAt = [&](Vec3 at) {
        grid.set(walker, box(at, Vec3(0.5f)), mover);
        Pairs p;
        grid.findPairs(meets, p);
        return p;
    };
    EXPECT_EQ(pairsAt(Vec3(21.0f, 0.0f, 0.0f)), Pairs{});  // where slot 7 was packed
    EXPECT_EQ(pairsAt(Vec3(100.0f, 0.0f, 100.0f)), (Pairs{{walker, 7u}}));
    EXPECT_EQ(pairsAt(Vec3(24.0f, 0.0f, 0.0f)), (Pairs{{walker, 8u}}));

    // Many changes trigger a rebuild.
    for (std::uint32_t s = 0; s < 100; ++s)
        grid.set(s, box(Vec3(float(s) * 3.0f, 0.0f, -50.0f), Vec3(1.0f)), statik);
    pairs.clear();
    grid.findPairs(meets, pairs);
    EXPECT_EQ(grid.looseStatics(), 0u);
}

}  // namespace
