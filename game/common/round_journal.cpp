/*
 * Turns round events into text lines and positions into raw bytes, and folds each kind into its
 * own pair of hashes, one for the run and one for the round. Event methods update their counts
 * first and then pass through `record`, which also feeds the kept text, the event count and the
 * observer. Positions bypass `record`, so they reach neither the observer nor the count.
 */
#include "game/common/round_journal.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>

namespace {

// Times in whole milliseconds and places in centimetres, so that the hash reads the same on
// every machine that runs the same float operations.
long long millis(double t) {
    return std::llround(t * 1000.0);
}
long long centi(float v) {
    return std::llround(double(v) * 100.0);
}

// FNV-1a over the bytes of `value`, lowest byte first on every processor.
// The bytes of `value`, lowest first.
template <class T>
void appendBits(std::string& bytes, T value) {
    // Shifting rather than copying memory fixes the order: 0x01020304 is appended as 04 03 02 01.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

}  // namespace

// Run hashes, `events_` and kept records carry on; only the values of the round are reset.
void RoundJournal::beginRound() {
    roundHash_ = kEmptyHash;
    roundPositionHash_ = kEmptyHash;
    playerKills_ = 0;
    botsEaten_ = 0;
    playerDied_ = false;
    playerCause_ = Cause::Eaten;
}

std::uint64_t RoundJournal::fold(std::uint64_t hash, std::string_view records) {
    // The unsigned char keeps bytes above 127 from being sign-extended before the XOR. The product
    // wraps modulo 2^64, and folding two pieces in turn equals folding them joined.
    for (unsigned char c : records)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

void RoundJournal::record(std::string_view text) {
    runHash_ = fold(runHash_, text);
    roundHash_ = fold(roundHash_, text);
    if (keepRecords_) records_ += text;
    ++events_;
    if (observer_) observer_(text);
}

void RoundJournal::death(double time, int place, bool player, Cause cause, platform::Vec3 where) {
    if (player) {
        playerDied_ = true;
        playerCause_ = cause;
    } else if (cause == Cause::Eaten) {
        ++botsEaten_;
    }
    // A bot in place 3 killed by the zone at 2.5 s, at x 1.25 and z -2, gives "death 2500 3 0 1
    // 125 -200".
    record(fmt::format("death {} {} {} {} {} {}\n", millis(time), place, player ? 1 : 0,
                       static_cast<int>(cause), centi(where.x), centi(where.z)));
}

void RoundJournal::levelUp(double time, bool player, int level) {
    record(fmt::format("level {} {} {}\n", millis(time), player ? 1 : 0, level));
}

void RoundJournal::kill(double time, bool byPlayer) {
    if (byPlayer) ++playerKills_;
    record(fmt::format("kill {} {}\n", millis(time), byPlayer ? 1 : 0));
}

void RoundJournal::payout(int gold) {
    record(fmt::format("payout {}\n", gold));
}

void RoundJournal::position(double time, int slot, platform::Vec3 where) {
    std::string bytes;
    // Each sample has a fixed 24 bytes: 8 for time, 4 for the slot and 4 for each axis.
    appendBits(bytes, std::bit_cast<std::uint64_t>(time));
    appendBits(bytes, static_cast<std::uint32_t>(slot));
    for (int axis = 0; axis < 3; ++axis)
        appendBits(bytes, std::bit_cast<std::uint32_t>(where[axis]));
    runPositionHash_ = fold(runPositionHash_, bytes);
    roundPositionHash_ = fold(roundPositionHash_, bytes);
    if (keepRecords_) positionRecords_ += bytes;
}
