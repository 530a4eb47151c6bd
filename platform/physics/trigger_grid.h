#pragma once
// Candidate pairs for trigger volumes, found in uniform grids instead of Bullet's broadphase.
// Internal to the physics world.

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

/// Every collider is in the grid, by the slot of its physics entry. Colliders without a body
/// (static) sit in a compact cell array that is only rebuilt after many of them changed; those
/// that changed since wait in the list of movers, with the colliders that have a body. The movers
/// are sorted into a grid of their own at each search.
///
/// A candidate pair is two colliders whose bounds overlap, at least one of them a trigger, at
/// least one with a body, not of the same body, on layers that meet. Each pair is found once.
class TriggerGrid {
  public:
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
    void set(std::uint32_t slot, const Bounds& bounds, const Filter& filter);
    /// Changes only what pairs the collider of `slot`.
    void setFilter(std::uint32_t slot, const Filter& filter);
    void remove(std::uint32_t slot);

    /// Appends every candidate pair to `out` (in no particular order), each as (slot, slot).
    void findPairs(const Meets& meets, std::vector<std::pair<std::uint32_t, std::uint32_t>>& out);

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
            if (!(f > 0.0f)) return 0;  // NaN too
            if (f >= float(n[axis])) return n[axis] - 1;
            return static_cast<int>(f);
        }
        std::size_t cells() const { return std::size_t(n[0]) * n[1] * n[2]; }
        std::size_t index(int x, int y, int z) const {
            return std::size_t(x) + std::size_t(n[0]) * (std::size_t(y) + std::size_t(n[1]) * z);
        }
    };

  private:
    enum class State : std::uint8_t { None, Packed, Loose, Mover };
    struct Item {
        Bounds bounds;
        Filter filter;
        State state = State::None;
        std::uint32_t listIndex = 0;  // place in `active_` while loose or moving
    };
    /// Items sorted by cell: the items of cell c are `items[start[c]..start[c + 1])`.
    struct Cells {
        Geometry geometry;
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> items;
    };
    /// A static collider as it was packed, kept in its cells so that a search reads the cells in
    /// order; the item itself is looked at only for a pair, to see that it did not change since.
    struct PackedItem {
        Bounds bounds;
        std::uint32_t slot;
        // The filter without the body, which a packed item never has: half a cache line an item.
        std::uint8_t layer;
        bool trigger;
        bool live;  // false once the item changed or went
    };
    static_assert(sizeof(PackedItem) == 32);

    void activate(std::uint32_t slot);
    void deactivate(std::uint32_t slot);
    void packStatics();
    /// Marks the packed copies of a packed item dead, before the item changes.
    void unpack(std::uint32_t slot);
    void sortIntoCells(const std::vector<std::uint32_t>& slots, Cells& cells);

    std::vector<Item> items_;            // by slot
    std::vector<std::uint32_t> active_;  // movers and loose statics
    std::size_t statics_ = 0;            // packed or loose
    std::size_t looseStatics_ = 0;
    bool packedValid_ = false;
    Cells packed_;                         // the statics at the last rebuild
    std::vector<PackedItem> packedItems_;  // `packed_.items`, with their bounds and filters
    Cells moving_;                         // `active_`, sorted at each search
    std::vector<std::uint32_t> cursor_;    // scratch of the sort
    std::vector<std::uint32_t> order_;     // scratch: the movers in the order they search
};

}  // namespace platform::physics
