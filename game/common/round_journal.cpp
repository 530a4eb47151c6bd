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
template <class T>
void foldBits(std::uint64_t& hash, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        hash = (hash ^ ((value >> (8 * i)) & 0xFFu)) * 1099511628211ull;
    }
}

}  // namespace

void RoundJournal::beginRound() {
    roundHash_ = 14695981039346656037ull;
    roundPositionHash_ = 14695981039346656037ull;
    playerKills_ = 0;
    botsEaten_ = 0;
    playerDied_ = false;
    playerCause_ = Cause::Eaten;
}

void RoundJournal::fold(std::string_view record) {
    for (unsigned char c : record) {
        runHash_ = (runHash_ ^ c) * 1099511628211ull;
        roundHash_ = (roundHash_ ^ c) * 1099511628211ull;
    }
    ++events_;
    if (observer_) observer_(record);
}

void RoundJournal::death(double time, int place, bool player, Cause cause, platform::Vec3 where) {
    if (player) {
        playerDied_ = true;
        playerCause_ = cause;
    } else if (cause == Cause::Eaten) {
        ++botsEaten_;
    }
    fold(fmt::format("death {} {} {} {} {} {}\n", millis(time), place, player ? 1 : 0,
                     static_cast<int>(cause), centi(where.x), centi(where.z)));
}

void RoundJournal::levelUp(double time, bool player, int level) {
    fold(fmt::format("level {} {} {}\n", millis(time), player ? 1 : 0, level));
}

void RoundJournal::kill(double time, bool byPlayer) {
    if (byPlayer) ++playerKills_;
    fold(fmt::format("kill {} {}\n", millis(time), byPlayer ? 1 : 0));
}

void RoundJournal::payout(int gold) {
    fold(fmt::format("payout {}\n", gold));
}

void RoundJournal::position(double time, int slot, platform::Vec3 where) {
    for (std::uint64_t* hash : {&runPositionHash_, &roundPositionHash_}) {
        foldBits(*hash, std::bit_cast<std::uint64_t>(time));
        foldBits(*hash, static_cast<std::uint32_t>(slot));
        for (int axis = 0; axis < 3; ++axis)
            foldBits(*hash, std::bit_cast<std::uint32_t>(where[axis]));
    }
}
