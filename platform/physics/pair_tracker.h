#pragma once
// Bookkeeping of overlapping pairs from one physics step to the next: which pairs began, went on
// and ended. Internal to the physics world.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/slot_table.h"

namespace platform::physics {

/// A pair seen overlapping (trigger) or touching (two solids) in one step, with the serials of
/// its colliders, which order the reports; `serialA < serialB`. The step copies pairs through
/// several lists, so they are kept small: a side is its slot and generation.
struct Pair {
    std::uint64_t serialA = 0;
    std::uint64_t serialB = 0;
    PairSide a;
    PairSide b;
    bool trigger = false;
};

enum class ReportKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct Report {
    ReportKind kind;
    PairSide a;
    PairSide b;
};

/// Turns the pairs of consecutive steps into reports, in linear time after sorting.
class PairTracker {
  public:
    /// Whether the registration of a side is still the slot's current one.
    using Alive = std::function<bool(const PairSide&)>;

    /// Takes this step's pairs (any order; duplicates allowed) and appends its reports to `out`:
    /// every trigger exit, then every trigger enter and first contact, then every trigger stay,
    /// each group in pair order. A pair whose collider is gone ends without a report. `current`
    /// is left in an unspecified state.
    void update(std::vector<Pair>& current, const Alive& alive, std::vector<Report>& out);

    std::size_t size() const { return previous_.size(); }
    void clear() { previous_.clear(); }

  private:
    struct Key {
        std::uint64_t key;
        std::uint32_t index;
    };
    /// Puts into `keys_` the indices of `pairs` in (serialA, serialB) order.
    void sortByKey(const std::vector<Pair>& pairs);

    std::vector<Pair> previous_;  // sorted by (serialA, serialB), without duplicates
    std::vector<Pair> next_;      // this step's, becomes `previous_`
    std::vector<Key> keys_;       // scratch of the sort
    std::vector<Key> keysScratch_;
    std::vector<std::uint32_t> counts_;
    std::vector<Report> begun_;  // scratch, kept to spare allocations
    std::vector<Report> stays_;
};

}  // namespace platform::physics
