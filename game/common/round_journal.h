#pragma once
// A record of what happens in the rounds of a run: deaths with their time, place and cause,
// level-ups, kills and payouts, folded into one hash. The balancing simulator reads the counts and
// the determinism check compares the hashes; the game records only when the service is present.
// A second hash takes the exact bits of every creature's position once a second, so that a drift
// of one bit shows even where the rounded events still agree.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

class RoundJournal {
  public:
    /// How a creature died.
    enum class Cause { Eaten = 0, Zone = 1 };

    /// Starts the counts of a new round (the hash runs on across rounds).
    void beginRound();

    void death(double time, int place, bool player, Cause cause, platform::Vec3 where);
    void levelUp(double time, bool player, int level);
    /// A creature ate another one by contact.
    void kill(double time, bool byPlayer);
    void payout(int gold);
    /// Where the creature of spawn slot `slot` stands: every bit counts.
    void position(double time, int slot, platform::Vec3 where);

    /// Hash of every event since the journal was made, and of the current round alone.
    std::uint64_t hash() const { return runHash_; }
    /// The hash before any event.
    static constexpr std::uint64_t kEmptyHash = 14695981039346656037ull;  // FNV-1a offset basis
    /// Continues `hash` over records: runs played apart and folded in order hash as one run.
    static std::uint64_t fold(std::uint64_t hash, std::string_view records);
    /// Keeps the text of every record and the bytes of every position from now on.
    void keepRecords() { keepRecords_ = true; }
    const std::string& records() const { return records_; }
    const std::string& positionRecords() const { return positionRecords_; }
    std::uint64_t roundHash() const { return roundHash_; }
    /// The same for the positions.
    std::uint64_t positionHash() const { return runPositionHash_; }
    std::uint64_t roundPositionHash() const { return roundPositionHash_; }

    int playerKills() const { return playerKills_; }
    /// Bots that died by contact this round.
    int botsEaten() const { return botsEaten_; }
    /// How the player died this round; meaningful only when `playerDied()`.
    Cause playerCause() const { return playerCause_; }
    bool playerDied() const { return playerDied_; }
    int events() const { return events_; }

    /// Called with every record as it is folded in (the round recorder hashes the records of its
    /// own round with it). One observer; an empty function removes it.
    void setObserver(std::function<void(std::string_view record)> observer) {
        observer_ = std::move(observer);
    }

  private:
    void record(std::string_view text);

    std::uint64_t runHash_ = kEmptyHash;
    std::uint64_t roundHash_ = kEmptyHash;
    std::uint64_t runPositionHash_ = kEmptyHash;
    std::uint64_t roundPositionHash_ = kEmptyHash;
    bool keepRecords_ = false;
    std::string records_;
    std::string positionRecords_;
    int playerKills_ = 0;
    int botsEaten_ = 0;
    bool playerDied_ = false;
    Cause playerCause_ = Cause::Eaten;
    int events_ = 0;
    std::function<void(std::string_view)> observer_;
};
