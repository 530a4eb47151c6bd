#include "platform/physics/trigger_grid.h"

#include <algorithm>
#include <cmath>

namespace platform::physics {

namespace {

// Without early outs: which candidates pass is random, so branches would be mispredicted.
bool overlap(const Bounds& a, const Bounds& b) {
    return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) &
           (b.min.y <= a.max.y) & (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
}

bool finite(const Bounds& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
           std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// A static collider changed since the last rebuild is looked at by every search; once this many
// wait, the compact array is rebuilt.
std::size_t rebuildAfter(std::size_t statics) {
    return 16 + statics / 8;
}

/// Whether cell (x, y, z) of `g` is the one cell where a pair is reported: the cell of the low
/// corner of the two bounds' overlap, which lies in the cells of both.
inline bool ownsPair(const TriggerGrid::Geometry& g, const Bounds& a, const Bounds& b, int x, int y,
                     int z) {
    return g.cellOf(0, std::max(a.min.x, b.min.x)) == x &&
           g.cellOf(1, std::max(a.min.y, b.min.y)) == y &&
           g.cellOf(2, std::max(a.min.z, b.min.z)) == z;
}

/// Calls visit(x, y, z, cell) for every cell of `g` that `b` covers.
template <class Visit>
inline void forCells(const TriggerGrid::Geometry& g, const Bounds& b, Visit&& visit) {
    const int x0 = g.cellOf(0, b.min.x), x1 = g.cellOf(0, b.max.x);
    const int y0 = g.cellOf(1, b.min.y), y1 = g.cellOf(1, b.max.y);
    const int z0 = g.cellOf(2, b.min.z), z1 = g.cellOf(2, b.max.z);
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                visit(x, y, z, g.index(x, y, z));
}

inline bool mayPair(const TriggerGrid::Filter& a, const TriggerGrid::Filter& b,
                    const TriggerGrid::Meets& meets) {
    return (a.trigger | b.trigger) & (a.body != b.body) &
           static_cast<bool>((meets[a.layer & 31] >> (b.layer & 31)) & 1u);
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

void TriggerGrid::set(std::uint32_t slot, const Bounds& bounds, const Filter& filter) {
    if (slot >= items_.size()) items_.resize(slot + 1);
    Item& it = items_[slot];
    const bool mover = filter.body != 0;
    if (it.state == State::Packed && !mover && it.filter == filter && it.bounds.min == bounds.min &&
        it.bounds.max == bounds.max)
        return;
    if (it.state == State::Packed) unpack(slot);
    it.filter = filter;
    it.bounds = bounds;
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
        set(slot, it.bounds, filter);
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
}

void TriggerGrid::unpack(std::uint32_t slot) {
    forCells(packed_.geometry, items_[slot].bounds, [&](int, int, int, std::size_t c) {
        for (std::uint32_t k = packed_.start[c]; k < packed_.start[c + 1]; ++k)
            if (packedItems_[k].slot == slot) packedItems_[k].live = false;
    });
}

void TriggerGrid::sortIntoCells(const std::vector<std::uint32_t>& slots, Cells& cells) {
    // The grid spans the items' bounds; its edge is at least the items' mean size, so that an item
    // covers few cells, and grows until there are no more cells than a quarter of the items (a
    // few items to a cell are read in one go; more cells would cost more lookups).
    Bounds all{Vec3(INFINITY), Vec3(-INFINITY)};
    double sizes = 0.0;
    std::size_t counted = 0;
    for (std::uint32_t s : slots) {
        const Bounds& b = items_[s].bounds;
        if (!finite(b)) continue;
        all.min = glm::min(all.min, b.min);
        all.max = glm::max(all.max, b.max);
        const Vec3 e = b.max - b.min;
        sizes += std::max({e.x, e.y, e.z});
        ++counted;
    }
    Geometry& g = cells.geometry;
    g = Geometry{};
    if (counted > 0) {
        const Vec3 extent = all.max - all.min;
        double edge = std::max(sizes / double(counted), 1e-3);
        auto cellsFor = [&](double e) {
            double n = 1.0;
            for (int a = 0; a < 3; ++a)
                n *= std::max(1.0, std::ceil(double(extent[a]) / e));
            return n;
        };
        while (cellsFor(edge) > double(std::max<std::size_t>(counted / 4, 1)))
            edge *= 1.25;
        g.origin = all.min;
        g.inverseEdge = float(1.0 / edge);
        for (int a = 0; a < 3; ++a)
            g.n[a] = static_cast<int>(std::max(1.0, std::ceil(double(extent[a]) / edge)));
    }
    cells.start.assign(g.cells() + 1, 0);
    for (std::uint32_t s : slots)
        forCells(g, items_[s].bounds, [&](int, int, int, std::size_t c) { ++cells.start[c + 1]; });
    for (std::size_t c = 1; c < cells.start.size(); ++c)
        cells.start[c] += cells.start[c - 1];
    cells.items.resize(cells.start.back());
    cursor_.assign(cells.start.begin(), cells.start.end() - 1);
    for (std::uint32_t s : slots)
        forCells(g, items_[s].bounds,
                 [&](int, int, int, std::size_t c) { cells.items[cursor_[c]++] = s; });
}

void TriggerGrid::packStatics() {
    std::vector<std::uint32_t> statics;
    statics.reserve(statics_);
    for (std::uint32_t s = 0; s < items_.size(); ++s) {
        Item& it = items_[s];
        if (it.state != State::Packed && it.state != State::Loose) continue;
        if (it.state == State::Loose) deactivate(s);
        it.state = State::Packed;
        statics.push_back(s);
    }
    sortIntoCells(statics, packed_);
    packedItems_.resize(packed_.items.size());
    for (std::size_t k = 0; k < packed_.items.size(); ++k) {
        const std::uint32_t s = packed_.items[k];
        const Item& it = items_[s];
        packedItems_[k] = {it.bounds, s, it.filter.layer, it.filter.trigger, true};
    }
    looseStatics_ = 0;
    packedValid_ = true;
}

void TriggerGrid::findPairs(const Meets& meets,
                            std::vector<std::pair<std::uint32_t, std::uint32_t>>& out) {
    if (looseStatics_ > rebuildAfter(statics_)) packStatics();
    sortIntoCells(active_, moving_);

    // The movers are taken in the order of the cells of their low corners, so that the cells
    // searched by one are near those searched by the one before, in memory too.
    const Geometry& mg = moving_.geometry;
    order_.clear();
    for (std::size_t cell = 0; cell + 1 < moving_.start.size(); ++cell)
        for (std::uint32_t i = moving_.start[cell]; i < moving_.start[cell + 1]; ++i) {
            const std::uint32_t m = moving_.items[i];
            const Item& a = items_[m];
            if (a.state == State::Mover &&
                mg.index(mg.cellOf(0, a.bounds.min.x), mg.cellOf(1, a.bounds.min.y),
                         mg.cellOf(2, a.bounds.min.z)) == cell)
                order_.push_back(m);
        }
    // Each row of cells that a mover covers is one run of packed items: fetch the runs of the
    // mover a few places ahead.
    constexpr std::size_t kAhead = 4;
    auto prefetchRuns = [&](const Bounds& b) {
        const Geometry& g = packed_.geometry;
        const int x0 = g.cellOf(0, b.min.x), x1 = g.cellOf(0, b.max.x);
        for (int z = g.cellOf(2, b.min.z); z <= g.cellOf(2, b.max.z); ++z)
            for (int y = g.cellOf(1, b.min.y); y <= g.cellOf(1, b.max.y); ++y) {
                const std::uint32_t from = packed_.start[g.index(x0, y, z)];
                const std::uint32_t to = packed_.start[g.index(x1, y, z) + 1];
                for (std::uint32_t k = from; k < to; k += 64 / sizeof(PackedItem))
                    __builtin_prefetch(&packedItems_[k]);
            }
    };
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t m = order_[i];
        const Item& a = items_[m];
        if (packedValid_) {
            if (i + kAhead < order_.size()) prefetchRuns(items_[order_[i + kAhead]].bounds);
            const Geometry& g = packed_.geometry;
            forCells(g, a.bounds, [&](int x, int y, int z, std::size_t c) {
                for (std::uint32_t k = packed_.start[c]; k < packed_.start[c + 1]; ++k) {
                    const PackedItem& b = packedItems_[k];
                    // A mover's body is never 0, a packed item's always is.
                    if ((b.live & mayPair(a.filter, {0, b.layer, b.trigger}, meets) &
                         overlap(a.bounds, b.bounds)) &&
                        ownsPair(g, a.bounds, b.bounds, x, y, z))
                        out.emplace_back(m, b.slot);
                }
            });
        }
        // Two movers pair from the lower slot's side; loose statics never search themselves.
        const Geometry& g = moving_.geometry;
        forCells(g, a.bounds, [&](int x, int y, int z, std::size_t c) {
            for (std::uint32_t k = moving_.start[c]; k < moving_.start[c + 1]; ++k) {
                const std::uint32_t o = moving_.items[k];
                const Item& b = items_[o];
                if ((b.state == State::Loose || (b.state == State::Mover && o > m)) &&
                    mayPair(a.filter, b.filter, meets) && overlap(a.bounds, b.bounds) &&
                    ownsPair(g, a.bounds, b.bounds, x, y, z))
                    out.emplace_back(m, o);
            }
        });
    }
}

}  // namespace platform::physics
