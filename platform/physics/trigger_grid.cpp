#include "platform/physics/trigger_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <type_traits>

#include "platform/physics/shape_touch.h"

namespace platform::physics {

namespace {

// Without early outs: which candidates pass is random, so branches would be mispredicted.
bool overlap(const Bounds& a, const Bounds& b) {
    return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) &
           (b.min.y <= a.max.y) & (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
}

// A finite value less itself is zero, an infinite one or NaN gives NaN, which the sum keeps: one
// test instead of six, with no branches.
inline bool finite(const Bounds& b) {
    const float sum = ((b.min.x - b.min.x) + (b.min.y - b.min.y)) +
                      ((b.min.z - b.min.z) + (b.max.x - b.max.x)) +
                      ((b.max.y - b.max.y) + (b.max.z - b.max.z));
    return sum == 0.0f;
}

// A static collider changed since the last rebuild is looked at by every mover's search; once
// this many wait, the compact array is rebuilt. A rebuild costs about as much as a few searches
// of a dozen waiting statics by every mover.
std::size_t rebuildAfter(std::size_t statics) {
    return 4 + statics / 16;
}

/// Whether cell (x, y, z) of `g`, which both bounds cover, is the one cell where their pair is
/// reported: the cell of the low corner of their overlap. The cell of a larger position is never
/// a lower one, so on each axis that cell is the higher of the two low corners' cells: where the
/// search is at the searcher's own low cell (x0, y0, z0), the other's low corner cannot be in a
/// higher one, and elsewhere the other's low corner must be in the cell searched.
inline bool ownsPair(const TriggerGrid::Geometry& g, const Bounds& b, int x0, int y0, int z0, int x,
                     int y, int z) {
    return (x == x0 || g.cellOf(0, b.min.x) == x) && (y == y0 || g.cellOf(1, b.min.y) == y) &&
           (z == z0 || g.cellOf(2, b.min.z) == z);
}

/// The cells of `g` that `b` covers.
inline TriggerGrid::CellRange cellsOf(const TriggerGrid::Geometry& g, const Bounds& b) {
    return {g.cellOf(0, b.min.x), g.cellOf(0, b.max.x), g.cellOf(1, b.min.y),
            g.cellOf(1, b.max.y), g.cellOf(2, b.min.z), g.cellOf(2, b.max.z)};
}

/// Calls visit(x, y, z, cell) for every cell of `g` in `r`.
template <class Visit>
inline void forCells(const TriggerGrid::Geometry& g, const TriggerGrid::CellRange& r,
                     Visit&& visit) {
    for (int z = r.z0; z <= r.z1; ++z)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                visit(x, y, z, g.index(x, y, z));
}

/// The codes of packed items (layer, and 32 for a trigger) that a mover with filter `a` pairs
/// with, as bits. A packed item has no body, a mover always has one.
inline std::uint64_t pairingCodes(const TriggerGrid::Filter& a, const TriggerGrid::Meets& meets) {
    const std::uint64_t layers = meets[a.layer & 31];
    return (a.trigger ? layers : 0u) | (layers << 32);
}

std::uint8_t codeOf(const TriggerGrid::Filter& f) {
    return static_cast<std::uint8_t>((f.layer & 31) | (f.trigger ? 32 : 0));
}

/// Whether colliders of two codes may pair, bodies aside.
inline bool codesPair(std::uint8_t a, std::uint8_t b, const TriggerGrid::Meets& meets) {
    return ((a | b) & 32) && ((meets[a & 31] >> (b & 31)) & 1u);
}

enum class Touch : std::uint8_t { Apart, Touching, Untested };

/// Tests the shapes of a candidate pair where the grid knows both.
inline Touch touch(const TouchShape& a, const TouchShape& b) {
    using Kind = TouchShape::Kind;
    auto result = [](bool touching) { return touching ? Touch::Touching : Touch::Apart; };
    if (a.kind == Kind::Sphere) {
        if (b.kind == Kind::Sphere)
            return result(spheresTouch(a.center, a.radius, b.center, b.radius));
        if (b.kind == Kind::Box)
            return result(sphereTouchesBox(a.center - b.center, a.radius, b.half, b.margin));
    } else if (a.kind == Kind::Box && b.kind == Kind::Sphere) {
        return result(sphereTouchesBox(b.center - a.center, b.radius, a.half, a.margin));
    }
    return Touch::Untested;
}

inline void record(Touch t, std::uint32_t a, std::uint32_t b, TriggerGrid::SlotPairs& touching,
                   TriggerGrid::SlotPairs& untested) {
    if (t == Touch::Touching) touching.emplace_back(a, b);
    if (t == Touch::Untested) untested.emplace_back(a, b);
}

// Groups of no more than this many colliders are searched flat, copy by copy, without cells.
constexpr std::size_t kFlatGroup = 64;

/// Turns the counts of the items of each cell, kept one place on (`start[c + 1]` for cell c), into
/// where each cell's items start, the last entry their end: a counting sort's running sums.
void countsToStarts(std::vector<std::uint32_t>& start) {
    for (std::size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
}

/// Size classes of statics, each four times the one below, by an item's largest extent.
int sizeClass(const Bounds& b) {
    const Vec3 e = b.max - b.min;
    const float size = std::max({e.x, e.y, e.z});
    constexpr int kLowest = -16;
    constexpr int kHighest = 16;
    if (!(size > 0.0f)) return kLowest;  // points, and NaN
    if (!std::isfinite(size)) return kHighest + 1;
    return std::clamp(static_cast<int>(std::floor(std::log2(size) / 2.0f)), kLowest, kHighest);
}

/// Whether the bounds of a static are exactly those its sphere gives (see `TouchShape::reach`):
/// then the sphere alone, packed as a ball, finds the same candidates.
bool boundsFollowFromSphere(const Bounds& b, const TouchShape& s) {
    if (s.kind != TouchShape::Kind::Sphere) return false;
    for (int a = 0; a < 3; ++a)
        if (!((s.center[a] - s.radius) - s.reach == b.min[a]) ||
            !((s.center[a] + s.radius) + s.reach == b.max[a]))
            return false;
    return true;
}

/// The grid from `origin` over `extent` whose cell edge, grown from `edge` by quarters, is the
/// first that needs no more than `wanted` cells.
TriggerGrid::Geometry fittedGeometry(Vec3 origin, Vec3 extent, double edge, double wanted) {
    auto cellsFor = [&](double e) {
        double n = 1.0;
        for (int a = 0; a < 3; ++a)
            n *= std::max(1.0, std::ceil(double(extent[a]) / e));
        return n;
    };
    // While the longest side alone asks for more cells than wanted, so does the whole grid:
    // those steps need no count of the cells.
    const double longest = double(std::max({extent.x, extent.y, extent.z}));
    while (longest / edge > wanted)
        edge *= 1.25;
    while (cellsFor(edge) > wanted)
        edge *= 1.25;
    TriggerGrid::Geometry g;
    g.origin = origin;
    g.inverseEdge = float(1.0 / edge);
    for (int a = 0; a < 3; ++a)
        g.n[a] = static_cast<int>(std::max(1.0, std::ceil(double(extent[a]) / edge)));
    return g;
}

}  // namespace

void TriggerGrid::activate(std::uint32_t slot) {
    items_[slot].listIndex = static_cast<std::uint32_t>(active_.size());
    active_.push_back(slot);
}

void TriggerGrid::deactivate(std::uint32_t slot) {
    const std::uint32_t at = items_[slot].listIndex;
    active_[at] = active_.back();
    items_[active_[at]].listIndex = at;
    active_.pop_back();
}

void TriggerGrid::set(std::uint32_t slot, const Bounds& bounds, const Filter& filter,
                      const TouchShape& shape) {
    if (slot >= items_.size()) {
        items_.resize(slot + 1);
        shapes_.resize(slot + 1);
    }
    Item& it = items_[slot];
    const bool mover = filter.body != 0;
    if (it.state == State::Packed && !mover && it.filter == filter && it.bounds.min == bounds.min &&
        it.bounds.max == bounds.max && shapes_[slot] == shape)
        return;
    if (it.state == State::Packed) unpack(slot);
    it.filter = filter;
    it.bounds = bounds;
    shapes_[slot] = shape;
    if (it.state == State::Packed || it.state == State::Loose) --statics_;
    if (it.state == State::Loose) --looseStatics_;
    if (it.state == State::None || it.state == State::Packed) activate(slot);
    it.state = mover ? State::Mover : State::Loose;
    if (!mover) {
        ++statics_;
        ++looseStatics_;
    }
}

void TriggerGrid::setFilter(std::uint32_t slot, const Filter& filter) {
    Item& it = items_[slot];
    // A packed copy would keep the old filter, and one turned from static to mover or back
    // changes lists.
    if (it.state == State::Packed ||
        (it.state != State::None && (filter.body != 0) != (it.filter.body != 0))) {
        const Bounds bounds = it.bounds;
        const TouchShape shape = shapes_[slot];
        set(slot, bounds, filter, shape);
        return;
    }
    it.filter = filter;
}

void TriggerGrid::remove(std::uint32_t slot) {
    if (slot >= items_.size()) return;
    Item& it = items_[slot];
    if (it.state == State::Loose || it.state == State::Mover) deactivate(slot);
    if (it.state == State::Packed) unpack(slot);
    if (it.state == State::Packed || it.state == State::Loose) --statics_;
    if (it.state == State::Loose) --looseStatics_;
    it = Item{};
    shapes_[slot] = {};
}

void TriggerGrid::unpack(std::uint32_t slot) {
    const Item& it = items_[slot];
    Level& level = levels_[it.level];
    // No comparison with NaN holds: the copy never overlaps anything again.
    if (level.balls) {
        level.ballShapes[it.packedAt].x = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    level.items[it.packedAt].minX = std::numeric_limits<float>::quiet_NaN();
    level.items[it.packedAt].maxX = std::numeric_limits<float>::quiet_NaN();
}

TriggerGrid::Geometry TriggerGrid::cellsFor(const std::vector<std::uint32_t>& slots) const {
    return cellsOver(
        slots.size(), [&](std::size_t i) -> const Bounds& { return items_[slots[i]].bounds; }, 4);
}

template <class BoundsOf>
TriggerGrid::Geometry TriggerGrid::cellsOver(std::size_t n, BoundsOf&& boundsOf,
                                             std::size_t itemsPerCell) {
    // The grid spans the items' bounds; its edge is at least the items' mean size, so that an item
    // covers few cells, and grows until there are no more cells than a share of the items.
    Bounds all{Vec3(INFINITY), Vec3(-INFINITY)};
    double sizes = 0.0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Bounds& b = boundsOf(i);
        if (!finite(b)) continue;
        all.min = glm::min(all.min, b.min);
        all.max = glm::max(all.max, b.max);
        const Vec3 e = b.max - b.min;
        sizes += std::max({e.x, e.y, e.z});
        ++counted;
    }
    if (counted == 0) return {};
    return fittedGeometry(all.min, all.max - all.min, std::max(sizes / double(counted), 1e-3),
                          double(std::max<std::size_t>(counted / itemsPerCell, 1)));
}

void TriggerGrid::sortSearched(Group& group) {
    // What the copies need of the items, read once in one pass: the slots lead all over the
    // records, which several passes would read several times.
    const std::vector<std::uint32_t>& slots = group.slots;
    gathered_.resize(slots.size());
    Vec3 reach{0.0f};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Bounds& b = items_[slots[i]].bounds;
        gathered_[i] = {b, items_[slots[i]].filter.body};
        reach = glm::max(reach, b.max - b.min);
    }
    // About an item to a cell: a search tests every copy in the cells it covers, and each of
    // them leads to a test of the pair's cell, while the copies cost little more to sort.
    const Geometry g = cellsOver(
        gathered_.size(), [&](std::size_t i) -> const Bounds& { return gathered_[i].bounds; }, 1);
    // Items no larger than two cells are each kept once, in the cell of its low corner, and a
    // search reaches down into at most two more cells per axis; larger ones would have every
    // search read many cells, and go as copies into every cell they cover.
    const float edge = 1.0f / g.inverseEdge;
    group.lowCells = reach.x <= 2.0f * edge && reach.y <= 2.0f * edge && reach.z <= 2.0f * edge;
    if (!group.lowCells) {
        group.cells.geometry = g;
        sortIntoCells(slots, group.cells);
        return;
    }
    group.lowGeometry = g;
    group.lowReach = reach;
    std::vector<std::uint32_t>& start = group.lowStart;
    start.assign(g.cells() + 1, 0);
    orderCells_.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Bounds& b = gathered_[i].bounds;
        orderCells_[i] = static_cast<std::uint32_t>(g.lowCellOf(b));
        ++start[orderCells_[i] + 1];
    }
    countsToStarts(start);
    cursor_.assign(start.begin(), start.end() - 1);
    // A block of copies read from any place within the last ones stays inside the arrays.
    group.copies.resize(slots.size(), Flat::kLanes - 1);
    for (std::size_t i = 0; i < slots.size(); ++i)
        group.copies.set(cursor_[orderCells_[i]]++, gathered_[i].bounds, gathered_[i].body,
                         slots[i]);
}

void TriggerGrid::sortIntoCells(const std::vector<std::uint32_t>& slots, Cells& cells) {
    // The items' copies were gathered in `gathered_`, in the order of `slots`.
    const Geometry& g = cells.geometry;
    // Each item's cells are worked out once, for the count and again for the copies.
    cells.start.assign(g.cells() + 1, 0);
    spans_.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        spans_[i] = cellsOf(g, gathered_[i].bounds);
        forCells(g, spans_[i], [&](int, int, int, std::size_t c) { ++cells.start[c + 1]; });
    }
    countsToStarts(cells.start);
    cells.items.resize(cells.start.back());
    cursor_.assign(cells.start.begin(), cells.start.end() - 1);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::uint32_t s = slots[i];
        const Bounds bounds = gathered_[i].bounds;
        const std::uint32_t body = gathered_[i].body;
        // Written field by field: a whole copy built first is read back in pieces that straddle
        // the stores just made, and each such read waits until those stores are done.
        bool first = true;  // the first cell visited is that of the low corner
        forCells(g, spans_[i], [&](int, int, int, std::size_t c) {
            Copy& to = cells.items[cursor_[c]++];
            to.bounds = bounds;
            to.body = body;
            to.slot = s;
            to.low = first;
            first = false;
        });
    }
}

void TriggerGrid::packStatics() {
    // By shape kind and size class; spheres packed as balls also by code and reach, which a
    // level of balls holds once for all.
    using Key = std::tuple<TouchShape::Kind, int, std::uint64_t>;
    std::map<Key, std::vector<std::uint32_t>> classes;
    for (std::uint32_t s = 0; s < items_.size(); ++s) {
        Item& it = items_[s];
        if (it.state != State::Packed && it.state != State::Loose) continue;
        if (it.state == State::Loose) deactivate(s);
        it.state = State::Packed;
        const TouchShape& shape = shapes_[s];
        const std::uint64_t ball = boundsFollowFromSphere(it.bounds, shape)
                                       ? (std::uint64_t(1) << 40) |
                                             (std::uint64_t(codeOf(it.filter)) << 32) |
                                             std::bit_cast<std::uint32_t>(shape.reach)
                                       : 0;
        classes[{shape.kind, sizeClass(it.bounds), ball}].push_back(s);
    }
    levels_.assign(classes.size(), Level{});
    std::size_t l = 0;
    for (const auto& [key, slots] : classes) {
        for (std::uint32_t s : slots)
            items_[s].level = static_cast<std::uint16_t>(l);
        levels_[l].kind = std::get<0>(key);
        levels_[l].balls = std::get<2>(key) != 0;
        levels_[l].ballReach = shapes_[slots.front()].reach;
        packLevel(slots, levels_[l++]);
    }
    looseStatics_ = 0;
}

void TriggerGrid::packLevel(const std::vector<std::uint32_t>& slots, Level& level) {
    // The grid spans the items' low corners, with about two cells to an item: a search reads a
    // row of cells as one run, so finer cells cost little and leave fewer items to test.
    constexpr double kItemsPerCell = 0.5;
    Bounds corners{Vec3(INFINITY), Vec3(-INFINITY)};
    std::size_t counted = 0;
    for (std::uint32_t s : slots) {
        const Bounds& b = items_[s].bounds;
        level.reach = glm::max(level.reach, b.max - b.min);
        if (!finite(b)) continue;
        corners.min = glm::min(corners.min, b.min);
        corners.max = glm::max(corners.max, b.min);
        ++counted;
    }
    Geometry& g = level.geometry;
    if (counted > 0) {
        g = fittedGeometry(corners.min, corners.max - corners.min, 1e-3,
                           std::max(1.0, double(counted) / kItemsPerCell));
    }
    level.start.assign(g.cells() + 1, 0);
    for (std::uint32_t s : slots)
        ++level.start[g.lowCellOf(items_[s].bounds) + 1];
    countsToStarts(level.start);
    using Kind = TouchShape::Kind;
    cursor_.assign(level.start.begin(), level.start.end() - 1);
    if (level.balls) {
        level.ballShapes.resize(slots.size());
        level.ballSlots.resize(slots.size());
        for (std::uint32_t s : slots) {
            Item& it = items_[s];
            const std::uint32_t k = cursor_[g.lowCellOf(it.bounds)]++;
            it.packedAt = k;
            const TouchShape& shape = shapes_[s];
            level.ballShapes[k] = {shape.center.x, shape.center.y, shape.center.z, shape.radius};
            level.ballSlots[k] = s;
            level.codes |= std::uint64_t(1) << codeOf(it.filter);
        }
        return;
    }
    level.items.resize(slots.size());
    if (level.kind == Kind::Box) level.halves.resize(slots.size());
    for (std::uint32_t s : slots) {
        Item& it = items_[s];
        const std::uint32_t k = cursor_[g.lowCellOf(it.bounds)]++;
        it.packedAt = k;
        const TouchShape& shape = shapes_[s];
        const Bounds& b = it.bounds;
        level.items[k] = {b.min.x,
                          b.max.x,
                          b.min.y,
                          b.max.y,
                          b.min.z,
                          b.max.z,
                          shape.center.x,
                          shape.center.y,
                          shape.center.z,
                          level.kind == Kind::Sphere ? shape.radius : shape.margin,
                          s,
                          codeOf(it.filter)};
        level.codes |= std::uint64_t(1) << level.items[k].code;
        if (level.kind == Kind::Box) level.halves[k] = shape.half;
    }
}

TriggerGrid::CellRange TriggerGrid::rangeOf(const Geometry& g, const Vec3& itemReach,
                                            const Bounds& b) {
    // An item that overlaps the bounds has its low corner at most the items' reach below
    // theirs: reach a little further, so that rounding cannot leave a cell out.
    // The three axes at once, in vector registers, each lane in the same operations as
    // `Geometry::cellOf`: six cells one at a time cost more than the search of a small level.
    using F4 = float __attribute__((vector_size(16)));
    using I4 = std::int32_t __attribute__((vector_size(16)));
    constexpr float kRounding = 1.0f / (1 << 20);
    const F4 lo = {b.min.x, b.min.y, b.min.z, 0.0f};
    const F4 hi = {b.max.x, b.max.y, b.max.z, 0.0f};
    const F4 reach = {itemReach.x, itemReach.y, itemReach.z, 0.0f};
    const F4 origin = {g.origin.x, g.origin.y, g.origin.z, 0.0f};
    const F4 last = {float(g.n[0] - 1), float(g.n[1] - 1), float(g.n[2] - 1), 0.0f};
    const F4 magnitude = lo < 0.0f ? -lo : lo;
    const F4 low = lo - (reach * (1.0f + kRounding) + magnitude * kRounding);
    auto cells = [&](F4 v) {
        const F4 f = (v - origin) * g.inverseEdge;
        const F4 above = f > 0.0f ? f : F4{};  // NaN too gives 0
        return __builtin_convertvector(last < above ? last : above, I4);
    };
    const I4 from = cells(low);
    const I4 to = cells(hi);
    return {from[0], to[0], from[1], to[1], from[2], to[2]};
}

void TriggerGrid::prefetchLevel(const Level& level, std::uint32_t m) const {
    const Item& a = items_[m];
    const CellRange r = rangeOf(level, a.bounds);
    const Geometry& g = level.geometry;
    const char* records = level.balls ? reinterpret_cast<const char*>(level.ballShapes.data())
                                      : reinterpret_cast<const char*>(level.items.data());
    const std::size_t size = level.balls ? sizeof(Ball) : sizeof(PackedItem);
    for (int z = r.z0; z <= r.z1; ++z)
        for (int y = r.y0; y <= r.y1; ++y) {
            const std::uint32_t to = level.start[g.index(r.x1, y, z) + 1];
            const std::uint32_t from = level.start[g.index(r.x0, y, z)];
            for (std::size_t at = from * size; at < to * size; at += 64)
                __builtin_prefetch(records + at);
            if (to > from) __builtin_prefetch(records + to * size - 1);
        }
}

template <class Test>
void TriggerGrid::searchBalls(const Level& level, const CellRange& r, std::uint32_t m, Test&& test,
                              SlotPairs& touching, SlotPairs& untested) const {
    // A ball's bounds worked out again, the three axes at once in vector registers, in the same
    // float operations that made them: the same bits, so the same candidates as stored bounds.
    // The fourth lane compares the radius against infinite bounds, which always holds. The
    // level has one code, which the caller found to pair with the mover's.
    using F4 = float __attribute__((vector_size(16)));
    using U8 = std::uint64_t __attribute__((vector_size(16)));
    const Bounds& b = items_[m].bounds;
    const F4 lo = {b.min.x, b.min.y, b.min.z, -INFINITY};
    const F4 hi = {b.max.x, b.max.y, b.max.z, INFINITY};
    const F4 reach = {level.ballReach, level.ballReach, level.ballReach, level.ballReach};
    const Geometry& g = level.geometry;
    for (int z = r.z0; z <= r.z1; ++z)
        for (int y = r.y0; y <= r.y1; ++y) {
            const std::uint32_t to = level.start[g.index(r.x1, y, z) + 1];
            for (std::uint32_t k = level.start[g.index(r.x0, y, z)]; k < to; ++k) {
                F4 v;
                std::memcpy(&v, &level.ballShapes[k], sizeof v);
                const F4 radius = __builtin_shufflevector(v, v, 3, 3, 3, 3);
                const auto inside = (lo <= (v + radius) + reach) & ((v - radius) - reach <= hi);
                U8 halves;
                std::memcpy(&halves, &inside, sizeof halves);
                if ((halves[0] & halves[1]) == ~std::uint64_t(0))
                    record(test(level.ballShapes[k]), m, level.ballSlots[k], touching, untested);
            }
        }
}

void TriggerGrid::searchLevel(const Level& level, std::uint32_t m, const Meets& meets,
                              SlotPairs& touching, SlotPairs& untested) const {
    const Item& a = items_[m];
    const std::uint64_t pairs = pairingCodes(a.filter, meets);
    if ((pairs & level.codes) == 0) return;
    const Geometry& g = level.geometry;
    const CellRange r = rangeOf(level, a.bounds);
    const TouchShape& shape = shapes_[m];
    using Kind = TouchShape::Kind;
    auto result = [](bool t) { return t ? Touch::Touching : Touch::Apart; };
    if (level.balls) {
        auto center = [](const Ball& p) { return Vec3(p.x, p.y, p.z); };
        if (shape.kind == Kind::Sphere)
            searchBalls(
                level, r, m,
                [&](const Ball& p) {
                    return result(spheresTouch(shape.center, shape.radius, center(p), p.radius));
                },
                touching, untested);
        else if (shape.kind == Kind::Box)
            searchBalls(
                level, r, m,
                [&](const Ball& p) {
                    return result(sphereTouchesBox(center(p) - shape.center, p.radius, shape.half,
                                                   shape.margin));
                },
                touching, untested);
        else
            searchBalls(
                level, r, m, [](const Ball&) { return Touch::Untested; }, touching, untested);
        return;
    }
    const Bounds& b = a.bounds;
    // One loop for each pair of shape kinds, so that the test of a candidate has no choices left.
    auto search = [&](auto&& test) {
        for (int z = r.z0; z <= r.z1; ++z)
            for (int y = r.y0; y <= r.y1; ++y) {
                const std::uint32_t to = level.start[g.index(r.x1, y, z) + 1];
                for (std::uint32_t k = level.start[g.index(r.x0, y, z)]; k < to; ++k) {
                    const PackedItem& p = level.items[k];
                    // Without early outs: which candidates pass is random, so branches would be
                    // mispredicted.
                    const bool candidate = ((pairs >> p.code) & 1u) & (b.min.x <= p.maxX) &
                                           (p.minX <= b.max.x) & (b.min.y <= p.maxY) &
                                           (p.minY <= b.max.y) & (b.min.z <= p.maxZ) &
                                           (p.minZ <= b.max.z);
                    if (candidate) record(test(k, p), m, p.slot, touching, untested);
                }
            }
    };
    auto center = [](const PackedItem& p) { return Vec3(p.centerX, p.centerY, p.centerZ); };
    if (shape.kind == Kind::Sphere && level.kind == Kind::Sphere)
        search([&](std::uint32_t, const PackedItem& p) {
            return result(spheresTouch(shape.center, shape.radius, center(p), p.size));
        });
    else if (shape.kind == Kind::Sphere && level.kind == Kind::Box)
        search([&](std::uint32_t k, const PackedItem& p) {
            return result(
                sphereTouchesBox(shape.center - center(p), shape.radius, level.halves[k], p.size));
        });
    else if (shape.kind == Kind::Box && level.kind == Kind::Sphere)
        search([&](std::uint32_t, const PackedItem& p) {
            return result(
                sphereTouchesBox(center(p) - shape.center, p.size, shape.half, shape.margin));
        });
    else
        search([](std::uint32_t, const PackedItem&) { return Touch::Untested; });
}

void TriggerGrid::Flat::resize(std::size_t copies, std::size_t spare) {
    // Rounded up to whole blocks; no comparison with NaN holds, so the padding overlaps nothing.
    const std::size_t n = (copies + spare + kLanes - 1) / kLanes * kLanes;
    for (auto* v : {&minX, &maxX, &minY, &maxY, &minZ, &maxZ}) {
        v->resize(n);
        std::fill(v->begin() + std::ptrdiff_t(copies), v->end(),
                  std::numeric_limits<float>::quiet_NaN());
    }
    body.resize(n);
    slot.resize(n);
}

void TriggerGrid::Flat::set(std::size_t i, const Bounds& b, std::uint32_t bodyId, std::uint32_t s) {
    minX[i] = b.min.x;
    maxX[i] = b.max.x;
    minY[i] = b.min.y;
    maxY[i] = b.max.y;
    minZ[i] = b.min.z;
    maxZ[i] = b.max.z;
    body[i] = bodyId;
    slot[i] = s;
}

void TriggerGrid::sortByLowCell(std::vector<std::uint32_t>& slots, const Geometry& g) {
    // The order in which their low copies would lie in the cells of `g`: by the cell of the low
    // corner, and within a cell as listed (a counting sort, so stable).
    cursor_.assign(g.cells() + 1, 0);
    orderCells_.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Bounds& b = items_[slots[i]].bounds;
        orderCells_[i] = static_cast<std::uint32_t>(g.lowCellOf(b));
        ++cursor_[orderCells_[i] + 1];
    }
    countsToStarts(cursor_);
    sorted_.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i)
        sorted_[cursor_[orderCells_[i]]++] = slots[i];
    slots.swap(sorted_);
}

void TriggerGrid::sortGroups(const Meets& meets, bool spaceOrderFollows) {
    for (Group& g : groups_)
        g.slots.clear();
    for (std::uint32_t s : active_) {
        const Item& it = items_[s];
        const bool mover = it.state == State::Mover;
        const std::uint8_t code = codeOf(it.filter);
        std::int16_t& at = groupOf_[code + (mover ? 64 : 0)];
        if (at < 0) {
            at = static_cast<std::int16_t>(groups_.size());
            groups_.push_back({code, mover});
        }
        groups_[static_cast<std::size_t>(at)].slots.push_back(s);
    }
    // A group that no mover searches needs no copies; of movers, only the order they search in,
    // and not even that where the order of space follows.
    for (Group& g : groups_) {
        g.searched = false;
        for (const Group& by : groups_)
            if (by.movers && !by.slots.empty() && codesPair(by.code, g.code, meets) &&
                (!g.movers || by.code <= g.code))
                g.searched = true;
    }
    for (Group& g : groups_) {
        g.flat = g.slots.size() <= kFlatGroup;
        if (g.slots.empty()) continue;
        if (!g.searched) {
            if (g.movers && !g.flat && !spaceOrderFollows)
                sortByLowCell(g.slots, cellsFor(g.slots));
            continue;
        }
        if (!g.flat) {
            sortSearched(g);
            continue;
        }
        g.copies.resize(g.slots.size());
        for (std::size_t i = 0; i < g.slots.size(); ++i) {
            const Item& it = items_[g.slots[i]];
            g.copies.set(i, it.bounds, it.filter.body, g.slots[i]);
        }
    }
}

template <class Runs>
void TriggerGrid::searchFlat(const Flat& flat, Runs&& runs, std::uint32_t m, bool higherSlotsOnly,
                             SlotPairs& touching, SlotPairs& untested) const {
    // Four copies at a time, in the processor's vector registers: the same comparisons as
    // `overlap`, so the same pairs.
    using F4 = float __attribute__((vector_size(16)));
    using U4 = std::uint32_t __attribute__((vector_size(16)));
    using I4 = std::int32_t __attribute__((vector_size(16)));
    static_assert(Flat::kLanes == 4);
    auto load = [](const auto& v, std::size_t j) {
        using T = std::remove_cvref_t<decltype(v[0])>;
        using V = std::conditional_t<std::is_same_v<T, float>, F4, U4>;
        V out;
        std::memcpy(&out, &v[j], sizeof out);
        return out;
    };
    const Item& a = items_[m];
    const Bounds& b = a.bounds;
    const F4 loX = {b.min.x, b.min.x, b.min.x, b.min.x};
    const F4 hiX = {b.max.x, b.max.x, b.max.x, b.max.x};
    const F4 loY = {b.min.y, b.min.y, b.min.y, b.min.y};
    const F4 hiY = {b.max.y, b.max.y, b.max.y, b.max.y};
    const F4 loZ = {b.min.z, b.min.z, b.min.z, b.min.z};
    const F4 hiZ = {b.max.z, b.max.z, b.max.z, b.max.z};
    const U4 body = {a.filter.body, a.filter.body, a.filter.body, a.filter.body};
    const U4 self = {m, m, m, m};
    const U4 lanes = {0, 1, 2, 3};
    auto search = [&](auto higherOnly, std::size_t from, std::size_t to) {
        const auto end = static_cast<std::uint32_t>(to);
        for (std::size_t j = from; j < to; j += Flat::kLanes) {
            const U4 slots = load(flat.slot, j);
            const auto at = static_cast<std::uint32_t>(j);
            I4 hit = (loX <= load(flat.maxX, j)) & (load(flat.minX, j) <= hiX) &
                     (loY <= load(flat.maxY, j)) & (load(flat.minY, j) <= hiY) &
                     (loZ <= load(flat.maxZ, j)) & (load(flat.minZ, j) <= hiZ) &
                     (load(flat.body, j) != body) & (lanes + at < end);
            // Of a group's own copies only those of higher slots: each pair once.
            if constexpr (higherOnly) hit &= slots > self;
            std::uint64_t halves[2];
            std::memcpy(halves, &hit, sizeof halves);
            if ((halves[0] | halves[1]) == 0) continue;
            for (std::size_t l = 0; l < Flat::kLanes; ++l)
                if (hit[l])
                    record(touch(shapes_[m], shapes_[slots[l]]), m, slots[l], touching, untested);
        }
    };
    if (higherSlotsOnly)
        runs([&](std::size_t from, std::size_t to) { search(std::true_type{}, from, to); });
    else
        runs([&](std::size_t from, std::size_t to) { search(std::false_type{}, from, to); });
}

void TriggerGrid::searchGroup(const Group& group, std::uint32_t m, bool higherSlotsOnly,
                              SlotPairs& touching, SlotPairs& untested) const {
    if (group.flat) {
        auto all = [&](auto&& visit) { visit(0, group.copies.slot.size()); };
        return searchFlat(group.copies, all, m, higherSlotsOnly, touching, untested);
    }
    const Item& a = items_[m];
    if (group.lowCells) {
        // Each row of cells searched is one run of copies.
        const Geometry& g = group.lowGeometry;
        const CellRange r = rangeOf(g, group.lowReach, a.bounds);
        auto rows = [&](auto&& visit) {
            for (int z = r.z0; z <= r.z1; ++z)
                for (int y = r.y0; y <= r.y1; ++y)
                    visit(group.lowStart[g.index(r.x0, y, z)],
                          group.lowStart[g.index(r.x1, y, z) + 1]);
        };
        return searchFlat(group.copies, rows, m, higherSlotsOnly, touching, untested);
    }
    const Geometry& g = group.cells.geometry;
    const CellRange r = cellsOf(g, a.bounds);
    forCells(g, r, [&](int x, int y, int z, std::size_t c) {
        for (std::uint32_t k = group.cells.start[c]; k < group.cells.start[c + 1]; ++k) {
            const Copy& b = group.cells.items[k];
            // The copies of a group share one code, which the caller found to pair with the
            // searcher's: of the filters only the bodies are left to compare.
            if ((!higherSlotsOnly | (b.slot > m)) & (a.filter.body != b.body) &
                    overlap(a.bounds, b.bounds) &&
                ownsPair(g, b.bounds, r.x0, r.y0, r.z0, x, y, z))
                record(touch(shapes_[m], shapes_[b.slot]), m, b.slot, touching, untested);
        }
    });
}

void TriggerGrid::sortBySpace() {
    // Groups of one place, bodies and their sensing volumes say, search the same statics: in the
    // cells of the level with the most of them, in one pass, the statics come into the cache once.
    const Level* finest = nullptr;
    for (const Level& level : levels_)
        if (!finest || level.start.size() > finest->start.size()) finest = &level;
    if (!finest || order_.size() < 2) return;
    sortByLowCell(order_, finest->geometry);
}

void TriggerGrid::findPairs(const Meets& meets, SlotPairs& touching, SlotPairs& untested) {
    if (looseStatics_ > rebuildAfter(statics_)) packStatics();
    // What the search reads of the statics and the movers' records, while it fits in the
    // processor's nearest cache, stays there from search to search: then neither the order nor
    // fetching ahead pays.
    constexpr std::size_t kNearCache = 32 * 1024;
    std::size_t packedBytes = items_.size() * (sizeof(Item) + sizeof(TouchShape));
    for (const Level& level : levels_)
        packedBytes +=
            level.items.size() * sizeof(PackedItem) + level.ballShapes.size() * sizeof(Ball) +
            level.ballSlots.size() * sizeof(std::uint32_t) +
            level.start.size() * sizeof(std::uint32_t) + level.halves.size() * sizeof(Vec3);
    const bool fetchAhead = packedBytes > kNearCache;
    sortGroups(meets, fetchAhead && !levels_.empty());

    // The movers are taken in the order of the cells of their low corners, so that the cells
    // searched by one are near those searched by the one before, in memory too.
    order_.clear();
    for (const Group& group : groups_) {
        if (!group.movers) continue;
        if (group.flat || !group.searched) {
            order_.insert(order_.end(), group.slots.begin(), group.slots.end());
            continue;
        }
        if (group.lowCells) {
            order_.insert(order_.end(), group.copies.slot.begin(),
                          group.copies.slot.begin() + std::ptrdiff_t(group.slots.size()));
            continue;
        }
        for (const Copy& a : group.cells.items)
            if (a.low) order_.push_back(a.slot);
    }
    if (fetchAhead) sortBySpace();
    // The runs of packed items that a mover reads are fetched a few movers ahead, and before
    // that the mover's own records, which those runs are found from.
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t m = order_[i];
        const Item& a = items_[m];
        if (fetchAhead && i + 2 * kAhead < order_.size()) {
            __builtin_prefetch(&items_[order_[i + 2 * kAhead]]);
            __builtin_prefetch(&shapes_[order_[i + 2 * kAhead]]);
        }
        if (fetchAhead && i + kAhead < order_.size())
            for (const Level& level : levels_)
                if (pairingCodes(items_[order_[i + kAhead]].filter, meets) & level.codes)
                    prefetchLevel(level, order_[i + kAhead]);
        for (const Level& level : levels_)
            searchLevel(level, m, meets, touching, untested);
        // Loose statics never search themselves. Of two movers, the one of the lower code
        // searches the other's group; within one group, the lower slot finds the pair.
        const std::uint8_t code = codeOf(a.filter);
        for (const Group& group : groups_)
            if (!group.slots.empty() && codesPair(code, group.code, meets) &&
                (!group.movers || code <= group.code))
                searchGroup(group, m, group.movers && code == group.code, touching, untested);
    }
}

}  // namespace platform::physics
