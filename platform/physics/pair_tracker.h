#pragma once
// Bookkeeping of overlapping pairs from one physics step to the next: which pairs began, went on
// and ended. Internal to the physics world.

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::physics {

/// One side of a pair: the slot of its collider's entry, the registration id that the slot held
/// when the pair was seen (a collider switched off and on again, or a later collider in the same
/// slot, has another id) and the collider's serial, which orders the reports.
struct PairSide {
    std::uint64_t id = 0;
    std::uint64_t serial = 0;
    std::uint32_t slot = 0;
};

/// A pair seen overlapping (trigger) or touching (two solids) in one step; `a.serial < b.serial`.
struct Pair {
    PairSide a;
    PairSide b;
    bool trigger = false;
};

enum class ReportKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct Report {
    ReportKind kind;
    PairSide a;
    PairSide b;
};

/// Turns the pairs of consecutive steps into reports, in linear time after sorting.
class PairTracker {
  public:
    /// Whether the collider of a side is still registered under the same id.
    using Alive = std::function<bool(const PairSide&)>;

    /// Takes this step's pairs (any order; duplicates allowed) and appends its reports to `out`:
    /// every trigger exit, then every trigger enter and first contact, then every trigger stay,
    /// each group in pair order. A pair whose collider is gone ends without a report.
    void update(std::vector<Pair>& current, const Alive& alive, std::vector<Report>& out);

    std::size_t size() const { return previous_.size(); }
    void clear() { previous_.clear(); }

    /// Sorts pairs by (a.serial, b.serial).
    void sortByKey(std::vector<Pair>& pairs);

  private:
    struct Key {
        std::uint64_t key;
        std::uint32_t index;
    };
    std::vector<Pair> previous_;  // sorted by (a.serial, b.serial)
    std::vector<Key> keys_;       // scratch of the sort
    std::vector<Key> keysScratch_;
    std::vector<Pair> sorted_;
    std::vector<std::uint32_t> counts_;
    std::vector<Report> begun_;  // scratch, kept to spare allocations
    std::vector<Report> stays_;
};

}  // namespace platform::physics
