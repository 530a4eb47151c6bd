#include "platform/physics/pair_tracker.h"

#include <algorithm>

namespace platform::physics {

namespace {

bool keyLess(const Pair& x, const Pair& y) {
    return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
}

bool sameKey(const Pair& x, const Pair& y) {
    return x.serialA == y.serialA && x.serialB == y.serialB;
}

bool sameSide(const PairSide& x, const PairSide& y) {
    return x.slot == y.slot && x.generation == y.generation;
}

/// The same registrations of the same colliders, of the same kind.
bool samePair(const Pair& x, const Pair& y) {
    return sameSide(x.a, y.a) && sameSide(x.b, y.b) && x.trigger == y.trigger;
}

int bitsOf(std::uint64_t v) {
    return v == 0 ? 0 : 64 - __builtin_clzll(v);
}

}  // namespace

void PairTracker::sortByKey(const std::vector<Pair>& pairs) {
    std::uint64_t maxA = 0;
    std::uint64_t maxB = 0;
    for (const Pair& p : pairs) {
        maxA = std::max(maxA, p.serialA);
        maxB = std::max(maxB, p.serialB);
    }
    const int shift = bitsOf(maxB);
    const int bits = shift + bitsOf(maxA);
    keys_.resize(pairs.size());
    if (bits > 64) {
        // Serials too large to pack into one key: compare the pairs themselves.
        for (std::size_t i = 0; i < pairs.size(); ++i)
            keys_[i] = {0, static_cast<std::uint32_t>(i)};
        std::sort(keys_.begin(), keys_.end(), [&](const Key& x, const Key& y) {
            return keyLess(pairs[x.index], pairs[y.index]);
        });
        return;
    }
    for (std::size_t i = 0; i < pairs.size(); ++i)
        keys_[i] = {(pairs[i].serialA << shift) | pairs[i].serialB, static_cast<std::uint32_t>(i)};
    // Few pairs: a plain sort.
    constexpr std::size_t kRadixFrom = 64;
    if (pairs.size() < kRadixFrom) {
        std::sort(keys_.begin(), keys_.end(), [](const Key& x, const Key& y) {
            return x.key != y.key ? x.key < y.key : x.index < y.index;
        });
        return;
    }
    // Sorts by the key, a few bits at a time from the lowest: linear in the pairs, where a
    // comparison sort is not. Each pass clears and sums its buckets, so there are no more
    // buckets than about the pairs. The digits are then made as even as those passes allow: of
    // 24 bits in 11-bit digits, three passes of 8 bits clear and sum 256 buckets, not 2,048, and
    // spread their writes over fewer lines.
    const int widest = std::clamp(bitsOf(pairs.size()), 6, 11);
    const int passes = std::max(1, (bits + widest - 1) / widest);
    const int digit = std::max(1, (bits + passes - 1) / passes);
    const std::size_t buckets = std::size_t(1) << digit;
    keysScratch_.resize(keys_.size());
    std::vector<std::uint32_t>& count = counts_;
    count.resize(buckets);
    for (int low = 0; low < bits; low += digit) {
        std::fill(count.begin(), count.end(), 0u);
        for (const Key& k : keys_)
            ++count[(k.key >> low) & (buckets - 1)];
        if (count[(keys_[0].key >> low) & (buckets - 1)] == keys_.size()) continue;  // one digit
        std::uint32_t sum = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const Key& k : keys_)
            keysScratch_[count[(k.key >> low) & (buckets - 1)]++] = k;
        keys_.swap(keysScratch_);
    }
}

void PairTracker::update(std::vector<Pair>& current, const Alive& alive, std::vector<Report>& out) {
    sortByKey(current);
    // In key order, the first of equal keys only.
    next_.resize(keys_.size());
    std::size_t n = 0;
    for (const Key& k : keys_) {
        const Pair& p = current[k.index];
        if (n == 0 || !sameKey(next_[n - 1], p)) next_[n++] = p;
    }
    next_.resize(n);
    // Each pair of this step begins or goes on at most once: the lists are written in place up to
    // that many, without a check of their capacity at each report.
    if (begun_.size() < n) begun_.resize(n);
    if (stays_.size() < n) stays_.resize(n);
    std::size_t begunCount = 0;
    std::size_t staysCount = 0;

    auto ended = [&](const Pair& p) {
        if (p.trigger && alive(p.a) && alive(p.b))
            out.push_back({ReportKind::TriggerExit, p.a, p.b});
    };
    auto begun = [&](const Pair& p) {
        begun_[begunCount++] = {p.trigger ? ReportKind::TriggerEnter : ReportKind::CollisionEnter,
                                p.a, p.b};
        stays_[staysCount] = {ReportKind::TriggerStay, p.a, p.b};
        staysCount += p.trigger;
    };
    auto goesOn = [&](const Pair& p) {
        stays_[staysCount] = {ReportKind::TriggerStay, p.a, p.b};
        staysCount += p.trigger;
    };

    std::size_t i = 0;
    std::size_t j = 0;
    while (i < previous_.size() || j < next_.size()) {
        if (j == next_.size() || (i < previous_.size() && keyLess(previous_[i], next_[j]))) {
            ended(previous_[i++]);
        } else if (i == previous_.size() || keyLess(next_[j], previous_[i])) {
            begun(next_[j++]);
        } else {
            // The same two colliders. One switched off and on again since, or turned from trigger
            // to solid, starts a new pair.
            if (samePair(previous_[i], next_[j])) {
                goesOn(next_[j]);
            } else {
                ended(previous_[i]);
                begun(next_[j]);
            }
            ++i;
            ++j;
        }
    }
    out.insert(out.end(), begun_.begin(), begun_.begin() + std::ptrdiff_t(begunCount));
    out.insert(out.end(), stays_.begin(), stays_.begin() + std::ptrdiff_t(staysCount));
    previous_.swap(next_);
}

}  // namespace platform::physics
