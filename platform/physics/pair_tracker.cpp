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

int bitsOf(std::uint64_t v) {
    return v == 0 ? 0 : 64 - __builtin_clzll(v);
}

}  // namespace

void PairTracker::sortByKey(std::vector<Pair>& pairs) {
    // Few pairs, or serials too large to pack into one key: a plain sort.
    constexpr std::size_t kRadixFrom = 64;
    std::uint64_t maxA = 0;
    std::uint64_t maxB = 0;
    for (const Pair& p : pairs) {
        maxA = std::max(maxA, p.a.serial);
        maxB = std::max(maxB, p.b.serial);
    }
    const int shift = bitsOf(maxB);
    const int bits = shift + bitsOf(maxA);
    if (pairs.size() < kRadixFrom || bits > 64) {
        std::sort(pairs.begin(), pairs.end(),
                  [](const Pair& x, const Pair& y) { return keyLess(x, y); });
        return;
    }
    // Sorts (key, index) by the key, a few bits at a time from the lowest, then puts the pairs in
    // that order: linear in the pairs, where a comparison sort is not.
    constexpr int kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kDigit;
    keys_.resize(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        keys_[i] = {(pairs[i].a.serial << shift) | pairs[i].b.serial,
                    static_cast<std::uint32_t>(i)};
    keysScratch_.resize(keys_.size());
    std::vector<std::uint32_t>& count = counts_;
    count.resize(kBuckets);
    for (int low = 0; low < bits; low += kDigit) {
        std::fill(count.begin(), count.end(), 0u);
        for (const Key& k : keys_)
            ++count[(k.key >> low) & (kBuckets - 1)];
        if (count[(keys_[0].key >> low) & (kBuckets - 1)] == keys_.size()) continue;  // one digit
        std::uint32_t sum = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const Key& k : keys_)
            keysScratch_[count[(k.key >> low) & (kBuckets - 1)]++] = k;
        keys_.swap(keysScratch_);
    }
    sorted_.resize(pairs.size());
    for (std::size_t i = 0; i < keys_.size(); ++i)
        sorted_[i] = pairs[keys_[i].index];
    pairs.swap(sorted_);
}

void PairTracker::update(std::vector<Pair>& current, const Alive& alive, std::vector<Report>& out) {
    sortByKey(current);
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
