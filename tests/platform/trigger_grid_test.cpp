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

    // Few colliders to a code, whose groups are searched flat, and many, sorted into cells: of
    // many sizes, copied into every cell they cover, or of about one, kept in the cells of their
    // low corners.
    struct Case {
        std::uint64_t seed;
        std::size_t colliders;
        int layers;
        bool oneSize = false;
    };
    for (const Case& c : {Case{1, 240, 6}, Case{2, 240, 6}, Case{3, 240, 6}, Case{4, 1200, 2},
                          Case{5, 1200, 2, true}}) {
        const std::uint64_t seed = c.seed;
        Random rng(seed);
        TriggerGrid grid;
        std::vector<Model> models(c.colliders);
        auto randomBounds = [&](float reach) {
            const Vec3 at(rng.range(-reach, reach), rng.range(-2.0f, 2.0f),
                          rng.range(-reach, reach));
            // Mostly small, some spanning many cells, some flat or thin, some points.
            const int kind = rng.range(0, 10);
            if (c.oneSize) return box(at, Vec3(rng.range(0.6f, 1.2f)));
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
            f.layer = static_cast<std::uint8_t>(rng.range(0, c.layers));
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

TEST(TriggerGrid, AGroupNothingSearchedIsFoundWhereItIsNow) {
    // Many moving triggers of their own layer, more than are searched flat, that only bodies of
    // another layer pair with. While no such body is there, nothing searches them.
    TriggerGrid::Meets meets{};
    meets[1] = 1u << 2;
    meets[2] = 1u << 1;
    TriggerGrid grid;
    constexpr std::uint32_t kTriggers = 150;
    const std::uint32_t body = kTriggers;
    auto placeTriggers = [&](float z) {
        for (std::uint32_t s = 0; s < kTriggers; ++s)
            grid.set(s, box(Vec3(float(s) * 2.0f, 0.0f, z), Vec3(0.5f)),
                     TriggerGrid::Filter{s + 1, 1, true});
    };
    auto search = [&] {
        Pairs p;
        grid.findPairs(meets, p);
        return p;
    };
    const TriggerGrid::Filter walker{1000, 2, false};
    placeTriggers(0.0f);
    grid.set(body, box(Vec3(10.0f, 0.0f, 0.0f), Vec3(0.5f)), walker);
    EXPECT_EQ(search(), (Pairs{{body, 5u}}));

    // The body leaves for a while, as the triggers move away; back among them, it finds them
    // where they are now, and nothing where they were.
    grid.remove(body);
    for (float z : {10.0f, 20.0f, 30.0f}) {
        placeTriggers(z);
        EXPECT_EQ(search(), Pairs{});
    }
    grid.set(body, box(Vec3(10.0f, 0.0f, 0.0f), Vec3(0.5f)), walker);
    EXPECT_EQ(search(), Pairs{});
    grid.set(body, box(Vec3(20.0f, 0.0f, 30.0f), Vec3(0.5f)), walker);
    EXPECT_EQ(search(), (Pairs{{body, 10u}}));
}

}  // namespace

namespace {

using Kind = physics::TouchShape::Kind;

constexpr float kReach = 0.02f;  // bounds are grown by this, as the physics world grows them

struct Shaped {
    std::optional<physics::TouchShape> shape;
    TriggerGrid::Filter filter;
};

Bounds boundsOf(const physics::TouchShape& s) {
    const Vec3 half = s.kind == Kind::Sphere ? Vec3(s.radius) : s.half + Vec3(s.margin);
    return {s.center - half - Vec3(kReach), s.center + half + Vec3(kReach)};
}

/// The gap between two shapes, worked out in doubles: a sphere and a sphere or a box.
double gapOf(const physics::TouchShape& a, const physics::TouchShape& b) {
    if (a.kind == Kind::Box) return gapOf(b, a);
    double squared = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = double(a.center[k]) - double(b.center[k]);
        const double reach = b.kind == Kind::Box ? double(b.half[k]) : 0.0;
        const double out = std::max(std::abs(d) - reach, 0.0);
        squared += out * out;
    }
    const double grown = b.kind == Kind::Box ? double(b.margin) : double(b.radius);
    return std::sqrt(squared) - grown - double(a.radius);
}

}  // namespace

TEST(TriggerGrid, SpheresAndBoxesPairOnlyWhenTheyTouch) {
    // Statics of every kind and size (boxes over many cells, points) and movers with spheres
    // larger than the cells, boxes and shapes the grid does not test. Pairs whose shapes it
    // knows come back only when they touch; the others come back untested, as bounds decide.
    TriggerGrid::Meets meets;
    meets.fill(0xFFFFFFFFu);
    meets[1] &= ~(1u << 2);
    meets[2] &= ~(1u << 1);
    Random rng(9);
    TriggerGrid grid;
    std::vector<Shaped> models(300);
    auto randomShape = [&](bool mover) {
        physics::TouchShape s;
        s.center = Vec3(rng.range(-30.0f, 30.0f), rng.range(-1.0f, 1.0f), rng.range(-30.0f, 30.0f));
        const int kind = rng.range(0, 10);
        if (kind < 6) {
            s.kind = Kind::Sphere;
            s.radius = mover && kind < 2 ? rng.range(6.0f, 15.0f) : rng.range(0.05f, 2.0f);
            // Most say how their bounds follow from them, so that the statics among them pack
            // as balls; the others keep their bounds.
            s.reach = kind < 4 ? kReach : 0.0f;
        } else {
            s.kind = kind < 9 ? Kind::Box : Kind::Bounds;
            s.half = kind == 6 ? Vec3(rng.range(4.0f, 12.0f), 1.0f, rng.range(0.1f, 12.0f))
                               : Vec3(rng.range(0.1f, 2.0f), rng.range(0.1f, 2.0f), 0.5f);
            s.margin = 0.04f;
        }
        return s;
    };
    auto place = [&](std::uint32_t slot, const physics::TouchShape& s,
                     const TriggerGrid::Filter& f) {
        models[slot] = {s, f};
        grid.set(slot, boundsOf(s), f, s);
    };
    for (std::uint32_t s = 0; s < models.size(); ++s) {
        const bool mover = s % 5 == 0;
        TriggerGrid::Filter f{mover ? s + 1 : 0, static_cast<std::uint8_t>(rng.range(0, 3)),
                              rng.range(0, 3) != 0};
        place(s, randomShape(mover), f);
    }

    int touchingSeen = 0;
    int apartSeen = 0;
    for (int step = 0; step < 60; ++step) {
        for (std::uint32_t s = 0; s < models.size(); ++s) {
            Shaped& m = models[s];
            // Movers walk; now and then a static moves too, and waits outside the packed cells.
            if (m.filter.body != 0 || rng.range(0, 40) == 0) {
                physics::TouchShape moved = *m.shape;
                moved.center += Vec3(rng.range(-0.8f, 0.8f), 0.0f, rng.range(-0.8f, 0.8f));
                place(s, moved, m.filter);
            }
        }
        Pairs touching;
        Pairs untested;
        grid.findPairs(meets, touching, untested);
        for (Pairs* p : {&touching, &untested}) {
            for (auto& [a, b] : *p)
                if (b < a) std::swap(a, b);
            std::sort(p->begin(), p->end());
        }
        Pairs wantTouching;
        Pairs wantUntested;
        for (std::uint32_t i = 0; i < models.size(); ++i)
            for (std::uint32_t j = i + 1; j < models.size(); ++j) {
                const Shaped& a = models[i];
                const Shaped& b = models[j];
                if (!a.filter.trigger && !b.filter.trigger) continue;
                if (a.filter.body == b.filter.body) continue;
                if (!((meets[a.filter.layer] >> b.filter.layer) & 1u)) continue;
                if (!overlap(boundsOf(*a.shape), boundsOf(*b.shape))) continue;
                const bool tested =
                    (a.shape->kind == Kind::Sphere && b.shape->kind != Kind::Bounds) ||
                    (b.shape->kind == Kind::Sphere && a.shape->kind != Kind::Bounds);
                if (!tested) {
                    wantUntested.emplace_back(i, j);
                    continue;
                }
                // Two spheres touch at no gap; a sphere and a box within a thousandth.
                const double slop =
                    a.shape->kind == Kind::Box || b.shape->kind == Kind::Box ? 1e-3 : 0.0;
                const double gap = gapOf(*a.shape, *b.shape);
                if (std::abs(gap - slop) < 1e-4) {  // too close to call in doubles
                    std::erase(touching, std::make_pair(i, j));
                    continue;
                }
                if (gap < slop) {
                    wantTouching.emplace_back(i, j);
                    ++touchingSeen;
                } else {
                    ++apartSeen;
                }
            }
        ASSERT_EQ(touching, wantTouching) << "step " << step;
        ASSERT_EQ(untested, wantUntested) << "step " << step;
    }
    EXPECT_GT(touchingSeen, 500);
    EXPECT_GT(apartSeen, 200);
}

TEST(TriggerGrid, ShapesExactlyTouchingPairAndAHairApartDoNot) {
    // A lattice of small statics makes cells of a few units; each case puts its static at several
    // places over them, so that the pair falls on cell edges as well as inside cells.
    TriggerGrid::Meets meets;
    meets.fill(0xFFFFFFFFu);
    const TriggerGrid::Filter statik{0, 1, true};
    const TriggerGrid::Filter lattice{0, 2, true};
    meets[1] &= ~(1u << 2);  // the lattice pairs with nothing the cases bring
    meets[2] = 0;
    auto sphere = [](Vec3 at, float r) {
        physics::TouchShape s;
        s.kind = Kind::Sphere;
        s.center = at;
        s.radius = r;
        return s;
    };
    auto box = [](Vec3 at, Vec3 half) {
        physics::TouchShape s;
        s.kind = Kind::Box;
        s.center = at;
        s.half = half;
        s.margin = 0.0625f;
        return s;
    };
    struct Case {
        const char* name;
        physics::TouchShape fixed;  // at the origin, moved with the mover
        physics::TouchShape mover;
        bool touching;
        bool hairFurther = false;  // the mover the least a float can be further along x
    };
    const float d = 2.0f;  // 1.5 + 0.5: exact in floats
    const Case cases[] = {
        {"spheres at exactly their radii", sphere({}, 1.5f), sphere({d, 0, 0}, 0.5f), true},
        {"spheres a hair apart", sphere({}, 1.5f), sphere({d, 0, 0}, 0.5f), false, true},
        {"a big sensing sphere just reaching", sphere({}, 0.5f), sphere({0, 0, 12.5f}, 12.0f),
         true},
        {"a big sensing sphere just short", sphere({}, 0.5f), sphere({0, 0, 12.51f}, 12.0f), false},
        // Face of a box of half size 3 and margin 1/16: a sphere of radius 1/2 touches from
        // 3 + 1/16 + 1/2, and within the slop of a thousandth beyond.
        {"on a box face", box({}, Vec3(3.0f, 1.0f, 3.0f)), sphere({3.5625f, 0, 1}, 0.5f), true},
        {"within the slop of a face", box({}, Vec3(3.0f, 1.0f, 3.0f)),
         sphere({3.5635f, 0, 1}, 0.5f), true},
        {"past the slop of a face", box({}, Vec3(3.0f, 1.0f, 3.0f)), sphere({3.565f, 0, 1}, 0.5f),
         false},
        // Off a corner the margin rounds the box: (3, 1, 3) + (0.5, 0, 0.5) is 0.7071 from the
        // corner, past 1/2 + 1/16 although both bounds overlap.
        {"off a rounded corner", box({}, Vec3(3.0f, 1.0f, 3.0f)), sphere({3.5f, 0, 3.5f}, 0.5f),
         false},
        {"at a rounded corner", box({}, Vec3(3.0f, 1.0f, 3.0f)), sphere({3.39f, 0, 3.39f}, 0.5f),
         true},
        {"a box over many cells, far end", box({}, Vec3(20.0f, 1.0f, 0.5f)),
         sphere({-20.5f, 0, 0}, 0.5f), true},
    };
    // Offsets of few bits, so that moving both shapes keeps their distance exact. A static sphere
    // is packed as a ball when it says how its bounds follow from it, else with its bounds.
    for (const Case& c : cases)
        for (const Vec3 offset : {Vec3(0.0f), Vec3(1.375f, 0.0f, 0.0f), Vec3(2.5f, 0.0f, 2.5f),
                                  Vec3(-3.75f, 0.0f, 4.125f)})
            for (const float reach : {kReach, 0.0f}) {
                TriggerGrid grid;
                std::uint32_t slot = 0;
                for (int x = -12; x <= 12; ++x)
                    for (int z = -12; z <= 12; ++z) {
                        const auto s = sphere(Vec3(float(x) * 2.5f, 0.0f, float(z) * 2.5f), 0.25f);
                        grid.set(slot++, boundsOf(s), lattice, s);
                    }
                physics::TouchShape fixed = c.fixed;
                physics::TouchShape mover = c.mover;
                if (fixed.kind == Kind::Sphere) fixed.reach = reach;
                fixed.center += offset;
                mover.center += offset;
                // The nearest place where the distance along x, as a float, is past the case's.
                const float along = mover.center.x - fixed.center.x;
                while (c.hairFurther && !(mover.center.x - fixed.center.x > along))
                    mover.center.x = std::nextafter(mover.center.x, INFINITY);
                const std::uint32_t a = slot++;
                const std::uint32_t b = slot++;
                grid.set(a, boundsOf(fixed), statik, fixed);
                Pairs touching;
                Pairs untested;
                grid.findPairs(meets, touching, untested);  // packs the statics
                ASSERT_EQ(grid.looseStatics(), 0u);
                grid.set(b, boundsOf(mover), {1, 1, false}, mover);
                grid.findPairs(meets, touching, untested);
                EXPECT_EQ(untested, Pairs{}) << c.name;
                EXPECT_EQ(touching, c.touching ? (Pairs{{b, a}}) : Pairs{})
                    << c.name << " at " << offset.x << ", " << offset.z << " reach " << reach;
            }
}
