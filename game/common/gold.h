#pragma once
// The one way to add gold to the stored settings: read, add and write back at once, so that no
// label or cache can hold a stale total.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/common/settings_keys.h"
#include "platform/storage/settings_store.h"

namespace gold {

/// Adds `amount` to stored "Gold" (saturating at the largest stored integer) and returns the new
/// total.
inline int add(platform::SettingsStore& store, int amount) {
    const std::int64_t sum = std::int64_t{store.getInt(keys::kGold)} + amount;
    const auto total = static_cast<int>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    store.setInt(keys::kGold, total);
    return total;
}

}  // namespace gold
