#pragma once
// The player's stored nickname as every reader takes it: cut to the length the menu's entry
// allows. Typing is held to that limit, but the stored value may come from anywhere (an older
// build, a hand-edited file), and an unbounded one would reach every label that shows it.

#include <cstddef>
#include <string>

#include "game/common/settings_keys.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_input_field.h"

namespace nickname {

/// Code points the menu's entry takes, and the most any reader shows.
inline constexpr int kLimit = 16;

/// The stored "Nickname", at most `kLimit` code points.
inline std::string stored(const platform::SettingsStore& store) {
    return platform::utf8Prefix(store.getString(keys::kNickname), std::size_t{kLimit});
}

}  // namespace nickname
