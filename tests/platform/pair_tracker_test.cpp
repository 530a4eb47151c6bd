// The pair tracker's reports come in the order of the pairs' serials, whatever order the pairs
// arrive in, for few pairs and many, small serials and large ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/pair_tracker.h"

using namespace platform;
using physics::Pair;
using physics::PairTracker;
using physics::Report;
using physics::ReportKind;

namespace {

using Key = std::pair<std::uint64_t, std::uint64_t>;

/// A side whose slot and generation carry its serial, so that a report names its pair.
physics::PairSide sideOf(std::uint64_t serial) {
    return {static_cast<std::uint32_t>(serial), static_cast<std::uint32_t>(serial >> 32)};
}

std::uint64_t serialOf(const physics::PairSide& s) {
    return std::uint64_t(s.slot) | (std::uint64_t(s.generation) << 32);
}

TEST(PairTracker, ReportsFollowTheSerialsOfThePairsForAnyCountAndRange) {
    struct Case {
        std::size_t pairs;
        std::uint64_t maxSerial;  // exclusive
    };
    const Case cases[] = {
        {10, 16},            // a plain sort
        {140, 1u << 9},      // a few passes of small digits
        {1500, 1u << 12},    // digits of the pairs' size, evened out
        {1500, 1u << 20},    // wide serials
        {20000, 1u << 16},   // many pairs
        {3000, 1ull << 31},  // many passes
        {3000, 1ull << 40},  // more bits than one key holds: a comparison sort
    };
    for (const Case& c : cases) {
        Random rng(c.pairs ^ c.maxSerial);
        auto serial = [&] {
            const auto hi = static_cast<std::uint32_t>(rng.range(0, int(c.maxSerial >> 31) + 1));
            const auto lo = static_cast<std::uint32_t>(
                rng.range(0, int(std::min<std::uint64_t>(c.maxSerial, 1u << 30))));
            return (std::uint64_t(hi) << 31) | lo;
        };
        std::vector<Key> keys;
        std::vector<Pair> pairs;
        while (pairs.size() < c.pairs) {
            std::uint64_t a = serial();
            std::uint64_t b = serial();
            if (a == b) continue;
            if (b < a) std::swap(a, b);
            const Pair p{a, b, sideOf(a), sideOf(b), true};
            pairs.push_back(p);
            keys.emplace_back(a, b);
            if (rng.range(0, 10) == 0) pairs.push_back(p);  // found twice: reported once
        }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

        PairTracker tracker;
        std::vector<Report> reports;
        auto alive = [](const physics::PairSide&) { return true; };
        std::vector<Pair> first = pairs;
        tracker.update(first, alive, reports);
        // Every pair begins, then every pair stays, each run in the order of the keys.
        ASSERT_EQ(reports.size(), 2 * keys.size()) << c.pairs << " pairs below " << c.maxSerial;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const Report& r = reports[i];
            EXPECT_EQ(r.kind, i < keys.size() ? ReportKind::TriggerEnter : ReportKind::TriggerStay);
            const Key& want = keys[i % keys.size()];
            ASSERT_EQ(Key(serialOf(r.a), serialOf(r.b)), want)
                << c.pairs << " pairs below " << c.maxSerial << ", report " << i;
        }

        // The next step, shuffled and without every other pair: those end, in key order, and
        // the rest stay.
        std::vector<Pair> next;
        for (const Pair& p : pairs) {
            const auto at = std::lower_bound(keys.begin(), keys.end(), Key(p.serialA, p.serialB));
            if ((at - keys.begin()) % 2 == 1) next.push_back(p);
        }
        for (std::size_t i = next.size(); i > 1; --i)
            std::swap(next[i - 1], next[std::size_t(rng.range(0, int(i)))]);
        reports.clear();
        tracker.update(next, alive, reports);
        std::vector<Key> ended;
        std::vector<Key> stayed;
        for (const Report& r : reports)
            (r.kind == ReportKind::TriggerExit ? ended : stayed)
                .emplace_back(serialOf(r.a), serialOf(r.b));
        ASSERT_EQ(ended.size() + stayed.size(), reports.size());
        EXPECT_TRUE(std::is_sorted(ended.begin(), ended.end()));
        EXPECT_TRUE(std::is_sorted(stayed.begin(), stayed.end()));
        EXPECT_EQ(ended.size(), (keys.size() + 1) / 2);
        EXPECT_EQ(stayed.size(), keys.size() / 2);
        for (std::size_t i = 0; i < ended.size(); ++i)
            EXPECT_EQ(ended[i], keys[2 * i]);
        EXPECT_EQ(tracker.size(), keys.size() / 2);
    }
}

}  // namespace
