// The round journal's two hashes: the events, rounded so that they read the same on every
// machine, and the exact positions, where a single bit counts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/common/round_journal.h"

namespace {

struct Sample {
    double time;
    int slot;
    platform::Vec3 where;
};

RoundJournal record(const std::vector<Sample>& samples) {
    RoundJournal j;
    j.beginRound();
    j.death(12.5, 20, false, RoundJournal::Cause::Eaten, {3.0f, 0.0f, -4.0f});
    for (const Sample& s : samples)
        j.position(s.time, s.slot, s.where);
    return j;
}

}  // namespace

TEST(RoundJournal, PositionHashSeesOneBitTheEventHashRoundsAway) {
    const platform::Vec3 p{10.25f, 0.0f, -7.5f};
    const platform::Vec3 nudged{std::nextafter(p.x, 100.0f), p.y, p.z};
    const RoundJournal base = record({{1.0, 0, p}, {1.0, 1, -p}});
    const RoundJournal same = record({{1.0, 0, p}, {1.0, 1, -p}});
    EXPECT_EQ(base.positionHash(), same.positionHash());
    EXPECT_EQ(base.roundPositionHash(), base.positionHash());

    // Each of these differs from the base in one respect only.
    const std::vector<std::vector<Sample>> others = {
        {{1.0, 0, nudged}, {1.0, 1, -p}},                  // one bit of one coordinate
        {{1.0, 1, p}, {1.0, 0, -p}},                       // the creatures swapped slots
        {{1.0, 1, -p}, {1.0, 0, p}},                       // the same samples in another order
        {{std::nextafter(1.0, 2.0), 0, p}, {1.0, 1, -p}},  // a time one bit later
        {{1.0, 0, {p.x, -0.0f, p.z}}, {1.0, 1, -p}},       // minus zero is another position
        {{1.0, 0, p}},                                     // a creature missing
    };
    for (std::size_t i = 0; i < others.size(); ++i) {
        const RoundJournal other = record(others[i]);
        EXPECT_NE(other.positionHash(), base.positionHash()) << "case " << i;
        EXPECT_EQ(other.hash(), base.hash()) << "case " << i;
    }
}

TEST(RoundJournal, PositionsOfARoundStartAfreshWhileTheRunHashGoesOn) {
    RoundJournal j;
    j.beginRound();
    j.position(1.0, 0, {1.0f, 0.0f, 2.0f});
    const std::uint64_t firstRun = j.positionHash();
    j.beginRound();
    j.position(1.0, 0, {1.0f, 0.0f, 2.0f});
    EXPECT_EQ(j.roundPositionHash(), firstRun);  // the same round again
    EXPECT_NE(j.positionHash(), firstRun);       // the run has two rounds now
}
