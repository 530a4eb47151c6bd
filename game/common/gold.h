#pragma once
// The one way to change the stored gold and the round counter: read, add with saturation at the
// ends of the integer range, write back at once, and say whether the write landed. Nothing caches
// either value between changes, so no label can hold a stale total.
//
// A caller that shows a value shows `Change::stored`, what the store holds after the attempt, and
// when `saved` is false tells the player that the change was not kept instead of announcing it.
// The game's store commits in the background: `saved` then says that the store took the write,
// and `outcome` settles a frame or two later, saved or failed (a failed write is undone, so the
// store reads the old value again). Callers hand `outcome` to `game::SaveWatch` to learn it
// without waiting.

#include <cstdint>
#include <limits>
#include <string_view>

#include "game/common/settings_keys.h"
#include "platform/storage/settings_store.h"

namespace gold {

/// What one change of a stored integer left behind.
struct Change {
    /// The value the store holds now: the new one when the write landed, the old one when not.
    int stored = 0;
    /// The write was committed, or, on a store that commits in the background, taken.
    bool saved = false;
    /// Whether it was committed, once known.
    platform::WriteOutcome outcome;
};

/// `a + b`, held at the largest and smallest integer instead of wrapping.
constexpr int saturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

/// Writes `value` under `key` and reads back what the store holds.
inline Change set(platform::SettingsStore& store, std::string_view key, int value) {
    const bool saved = store.setInt(key, value);
    return {store.getInt(key), saved, store.lastWrite()};
}

/// Adds `amount` (negative to take away) to the integer under `key`, saturating.
inline Change add(platform::SettingsStore& store, std::string_view key, int amount) {
    return set(store, key, saturatingAdd(store.getInt(key), amount));
}

/// Adds `amount` to stored "Gold".
inline Change addGold(platform::SettingsStore& store, int amount) {
    return add(store, keys::kGold, amount);
}

/// One more round on the counter `count` (the analytics sender's running copy), written to
/// stored "lvl_count"; `count` advances whether or not the write lands.
inline Change countRound(platform::SettingsStore& store, int& count) {
    count = saturatingAdd(count, 1);
    return set(store, keys::kLvlCount, count);
}

}  // namespace gold
