#include "platform/physics/pair_tracker.h"

#include <algorithm>

namespace platform::physics {

namespace {

bool keyLess(const Pair& x, const Pair& y) {
    return x.a.serial != y.a.serial ? x.a.serial < y.a.serial : x.b.serial < y.b.serial;
}

bool sameKey(const Pair& x, const Pair& y) {
    return x.a.serial == y.a.serial && x.b.serial == y.b.serial;
}

/// The same registrations of the same colliders, of the same kind.
bool samePair(const Pair& x, const Pair& y) {
    return x.a.id == y.a.id && x.b.id == y.b.id && x.trigger == y.trigger;
}

}  // namespace

void PairTracker::update(std::vector<Pair>& current, const Alive& alive, std::vector<Report>& out) {
    std::sort(current.begin(), current.end(),
              [](const Pair& x, const Pair& y) { return keyLess(x, y); });
    current.erase(std::unique(current.begin(), current.end(), sameKey), current.end());
    begun_.clear();
    stays_.clear();

    auto ended = [&](const Pair& p) {
        if (p.trigger && alive(p.a) && alive(p.b))
            out.push_back({ReportKind::TriggerExit, p.a, p.b});
    };
    auto begun = [&](const Pair& p) {
        begun_.push_back(
            {p.trigger ? ReportKind::TriggerEnter : ReportKind::CollisionEnter, p.a, p.b});
        if (p.trigger) stays_.push_back({ReportKind::TriggerStay, p.a, p.b});
    };
    auto goesOn = [&](const Pair& p) {
        if (p.trigger) stays_.push_back({ReportKind::TriggerStay, p.a, p.b});
    };

    std::size_t i = 0;
    std::size_t j = 0;
    while (i < previous_.size() || j < current.size()) {
        if (j == current.size() || (i < previous_.size() && keyLess(previous_[i], current[j]))) {
            ended(previous_[i++]);
        } else if (i == previous_.size() || keyLess(current[j], previous_[i])) {
            begun(current[j++]);
        } else {
            // The same two colliders. One switched off and on again since, or turned from trigger
            // to solid, starts a new pair.
            if (samePair(previous_[i], current[j])) {
                goesOn(current[j]);
            } else {
                ended(previous_[i]);
                begun(current[j]);
            }
            ++i;
            ++j;
        }
    }
    out.insert(out.end(), begun_.begin(), begun_.end());
    out.insert(out.end(), stays_.begin(), stays_.end());
    previous_.swap(current);
}

}  // namespace platform::physics
