#pragma once
// Candidate pairs for trigger volumes, found in uniform grids instead of Bullet's broadphase.
// Internal to the physics world.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform::physics {

/// World-space bounds of a collider.
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

/// What the grid knows of a collider's shape, to test a pair itself: a sphere (`radius`), a box
/// whose axes are the world's (`half` without its margin, grown by `margin`), or neither, whose
/// pairs the caller tests.
struct TouchShape {
    enum class Kind : std::uint8_t { Bounds, Sphere, Box };
    Kind kind = Kind::Bounds;
    Vec3 center{0.0f};
    Vec3 half{0.0f};
    float radius = 0.0f;
    float margin = 0.0f;
    /// How much a sphere's bounds are larger than the sphere each way. Where they are exactly its
    /// centre less the radius less this, and plus the radius plus this (in floats, in that order),
    /// the grid keeps a static sphere as its centre and radius alone.
    float reach = 0.0f;
    bool operator==(const TouchShape&) const = default;
};

/// Every collider is in the grid, by the slot of its physics entry. Colliders without a body
/// (static) sit in compact cell arrays that are only rebuilt after many of them changed; those
/// that changed since wait in the list of movers, with the colliders that have a body. The movers
/// are sorted into a grid of their own at each search.
///
/// A candidate pair is two colliders whose bounds overlap, at least one of them a trigger, at
/// least one with a body, not of the same body, on layers that meet. Each pair is found once.
/// Where both shapes are known the grid tests them too, and keeps only the pairs that touch.
class TriggerGrid {
  public:
    TriggerGrid() { groupOf_.fill(-1); }

    /// What decides whether two colliders may pair, besides their bounds.
    struct Filter {
        std::uint32_t body = 0;  // 0 for none
        std::uint8_t layer = 0;
        bool trigger = false;
        bool operator==(const Filter&) const = default;
    };
    /// Per layer, the layers it pairs with.
    using Meets = std::array<std::uint32_t, 32>;

    /// Puts the collider of `slot` in the grid, or moves it.
    void set(std::uint32_t slot, const Bounds& bounds, const Filter& filter,
             const TouchShape& shape = {});
    /// Changes only what pairs the collider of `slot`.
    void setFilter(std::uint32_t slot, const Filter& filter);
    void remove(std::uint32_t slot);

    using SlotPairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    /// Appends every candidate pair, each as (slot, slot), in no particular order: to `touching`
    /// those whose shapes the grid tested and found touching, to `untested` the others.
    void findPairs(const Meets& meets, SlotPairs& touching, SlotPairs& untested);
    void findPairs(const Meets& meets, SlotPairs& out) { findPairs(meets, out, out); }

    /// How many static colliders wait outside the compact cell array (for tests of the rebuild).
    std::size_t looseStatics() const { return looseStatics_; }

    /// Cells of one uniform grid: `n` per axis from `origin`, all of one edge length. Positions
    /// outside fall into the border cells, so every position has a cell.
    struct Geometry {
        Vec3 origin{0.0f};
        float inverseEdge = 1.0f;
        std::array<int, 3> n{1, 1, 1};

        int cellOf(int axis, float v) const {
            const float f = (v - origin[axis]) * inverseEdge;
            // Clamped without branches, which positions would mispredict: NaN and anything below
            // the first cell give 0 (max keeps its first operand against NaN), anything past the
            // last cell gives its index.
            return static_cast<int>(std::min(std::max(0.0f, f), float(n[axis] - 1)));
        }
        std::size_t cells() const { return std::size_t(n[0]) * n[1] * n[2]; }
        std::size_t index(int x, int y, int z) const {
            return std::size_t(x) + std::size_t(n[0]) * (std::size_t(y) + std::size_t(n[1]) * z);
        }
        /// The cell of the low corner of `b`.
        std::size_t lowCellOf(const Bounds& b) const {
            return index(cellOf(0, b.min.x), cellOf(1, b.min.y), cellOf(2, b.min.z));
        }
    };

    /// A box of cells, from (x0, y0, z0) to (x1, y1, z1) inclusive.
    struct CellRange {
        int x0, x1, y0, y1, z0, z1;
    };

  private:
    enum class State : std::uint8_t { None, Packed, Loose, Mover };
    struct Item {
        Bounds bounds;
        Filter filter;
        State state = State::None;
        std::uint16_t level = 0;      // while packed: its level in `levels_`
        std::uint32_t listIndex = 0;  // place in `active_` while loose or moving
        std::uint32_t packedAt = 0;   // while packed: its place in its level
    };
    /// Items sorted by cell: the items of cell c are `items[start[c]..start[c + 1])`.
    /// Copies of the movers and loose statics, in each cell they cover: what the search of
    /// another mover reads of them, read in the order of the cells instead of the slots.
    struct Copy {
        Bounds bounds;
        std::uint32_t body;  // of the filter: the rest is the group's
        std::uint32_t slot;
        bool low;  // in the cell of its low corner: the one copy of each item that searches
    };
    /// What the copies of an item take from it, gathered in the order of the group's slots.
    struct Gathered {
        Bounds bounds;
        std::uint32_t body;
    };
    /// The copies sorted by cell: those of cell c are `items[start[c]..start[c + 1])`.
    struct Cells {
        Geometry geometry;
        std::vector<std::uint32_t> start;
        std::vector<Copy> items;
    };
    /// A few copies in no cells at all, a field to an array, in blocks of `kLanes`: a search
    /// tests a block's bounds at once, and cells would cost more to sort than they save.
    struct Flat {
        static constexpr std::size_t kLanes = 4;
        std::vector<float> minX, maxX, minY, maxY, minZ, maxZ;  // NaN past the last copy
        std::vector<std::uint32_t> body, slot;
        /// Room for `copies`, and past them NaN to the end of a block; with `spare`, so much
        /// more room, for blocks that start at any copy.
        void resize(std::size_t copies, std::size_t spare = 0);
        void set(std::size_t i, const Bounds& b, std::uint32_t bodyId, std::uint32_t s);
    };
    /// The movers, or the loose statics, of one code (layer, and 32 for a trigger), sorted into
    /// cells of their own at each search, or kept flat while they are few: a mover searches only
    /// the groups it pairs with.
    struct Group {
        std::uint8_t code = 0;
        bool movers = false;
        bool flat = false;
        bool searched = false;  // by some mover; else it has no copies
        // Searched items of about one size, in the cells of their low corners only: `copies`
        // in the order of those cells, which a search reaches down into by the largest size.
        bool lowCells = false;
        std::vector<std::uint32_t> slots;
        Cells cells;
        Flat copies;  // while flat, or in low cells
        Geometry lowGeometry;
        Vec3 lowReach{0.0f};
        std::vector<std::uint32_t> lowStart;  // the copies of cell c from lowStart[c]
    };
    /// A static as it was packed: what the test of a candidate reads, in one record. A row of
    /// cells is one run of records, fetched in one go.
    struct alignas(16) PackedItem {
        float minX, maxX, minY, maxY, minZ, maxZ;  // its bounds; NaN once it changed or went
        float centerX, centerY, centerZ;           // spheres and boxes
        float size;                                // a sphere's radius, a box's margin
        std::uint32_t slot;
        std::uint8_t code;  // layer, and 32 for a trigger
    };
    static_assert(sizeof(PackedItem) == 48);
    /// A static sphere whose bounds follow from its centre and radius, as packed: a third of a
    /// `PackedItem`, so that a search of many spheres reads a third of the memory.
    struct alignas(16) Ball {
        float x, y, z;  // its centre; x is NaN once it changed or went
        float radius;
    };
    static_assert(sizeof(Ball) == 16);
    /// The statics of one shape kind and size class, each in the one cell of its low corner, so
    /// that no pair is found twice; a search reaches down by the class's largest size to find
    /// those that start in cells below its own.
    struct Level {
        TouchShape::Kind kind = TouchShape::Kind::Bounds;
        Geometry geometry;
        Vec3 reach{0.0f};         // the largest extent of its items, per axis
        std::uint64_t codes = 0;  // every code it holds, as bits
        std::vector<std::uint32_t> start;
        std::vector<PackedItem> items;
        std::vector<Vec3> halves;  // of boxes, without their margins, by place
        // Instead of `items`, a level of spheres whose bounds follow from their shapes, all of one
        // code and one `TouchShape::reach`: their centres and radii, and apart from them their
        // slots, which only the pairs found read.
        bool balls = false;
        float ballReach = 0.0f;
        std::vector<Ball> ballShapes;
        std::vector<std::uint32_t> ballSlots;
    };
    /// The pairs of mover `m` with the balls of `level` in cells `r`; `test(ball)` tests the
    /// shapes of a candidate.
    template <class Test>
    void searchBalls(const Level& level, const CellRange& r, std::uint32_t m, Test&& test,
                     SlotPairs& touching, SlotPairs& untested) const;
    /// The cells of a level that a search for `bounds` reads.
    static CellRange rangeOf(const Level& level, const Bounds& bounds) {
        return rangeOf(level.geometry, level.reach, bounds);
    }
    /// The cells of `g` that a search for `bounds` reads, of items stored in the cells of their
    /// low corners and no larger than `reach`.
    static CellRange rangeOf(const Geometry& g, const Vec3& reach, const Bounds& bounds);

    void activate(std::uint32_t slot);
    void deactivate(std::uint32_t slot);
    void packStatics();
    /// Marks the packed copy of a packed item dead, before the item changes.
    void unpack(std::uint32_t slot);
    /// The cells that the copies of `slots` are sorted into.
    Geometry cellsFor(const std::vector<std::uint32_t>& slots) const;
    /// The cells for `n` items, the bounds of item i being `boundsOf(i)`, with no more cells than
    /// one for every `itemsPerCell` items.
    template <class BoundsOf>
    static Geometry cellsOver(std::size_t n, BoundsOf&& boundsOf, std::size_t itemsPerCell);
    /// Sorts a searched group that is not flat into its cells: in low cells where its items are
    /// of about one size, else as copies in every cell they cover.
    void sortSearched(Group& group);
    void sortIntoCells(const std::vector<std::uint32_t>& slots, Cells& cells);
    /// Puts `slots` in the order of their low corners' cells in `g`, stable within a cell.
    void sortByLowCell(std::vector<std::uint32_t>& slots, const Geometry& g);
    /// With `spaceOrderFollows`, the movers are put in the order of space after this, and the
    /// groups that no mover searches are left in any order.
    void sortGroups(const Meets& meets, bool spaceOrderFollows);
    /// Puts `order_` in the order of the cells of the finest level.
    void sortBySpace();
    /// Searches `group`, whose code pairs with that of mover `m`.
    void searchGroup(const Group& group, std::uint32_t m, bool higherSlotsOnly, SlotPairs& touching,
                     SlotPairs& untested) const;
    /// Searches the runs of copies of `flat` that `runs(visit)` gives, as visit(from, to).
    template <class Runs>
    void searchFlat(const Flat& flat, Runs&& runs, std::uint32_t m, bool higherSlotsOnly,
                    SlotPairs& touching, SlotPairs& untested) const;
    void packLevel(const std::vector<std::uint32_t>& slots, Level& level);
    void prefetchLevel(const Level& level, std::uint32_t m) const;
    void searchLevel(const Level& level, std::uint32_t m, const Meets& meets, SlotPairs& touching,
                     SlotPairs& untested) const;

    std::vector<Item> items_;            // by slot
    std::vector<TouchShape> shapes_;     // by slot
    std::vector<std::uint32_t> active_;  // movers and loose statics
    std::size_t statics_ = 0;            // packed or loose
    std::size_t looseStatics_ = 0;
    std::vector<Level> levels_;              // the statics at the last rebuild, smallest first
    std::vector<Group> groups_;              // kept from search to search, some of them empty
    std::array<std::int16_t, 128> groupOf_;  // by code, plus 64 for movers; -1 for none yet
    std::vector<std::uint32_t> cursor_;      // scratch of the sort
    std::vector<CellRange> spans_;           // scratch of the sort: the cells of each item
    std::vector<Gathered> gathered_;         // scratch of the sort
    std::vector<std::uint32_t> order_;       // scratch: the movers in the order they search
    std::vector<std::uint32_t> sorted_;      // scratch of the sort of `order_`
    std::vector<std::uint32_t> orderCells_;  // scratch of the sort of `order_`: each one's cell
};

}  // namespace platform::physics
