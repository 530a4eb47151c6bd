#pragma once
// Every key of the stored settings, in one place. Readers and writers use these names only, so a
// renamed key cannot leave one side behind. All keys hold integers except `kNickname`.

#include <string>
#include <string_view>

namespace keys {

/// 1 once the main menu has run its first-start setup.
inline constexpr std::string_view kFirstStart = "firstStart";
/// The player's nickname (string).
inline constexpr std::string_view kNickname = "Nickname";
/// The player's gold; never negative through normal play.
inline constexpr std::string_view kGold = "Gold";
/// Round counter: arena rounds started.
inline constexpr std::string_view kLvlCount = "lvl_count";
/// Selected stage: 0 grass, 1 sand; the arena scene is "Game" followed by this number.
inline constexpr std::string_view kStageNum = "stageNum";
/// The player's creature: an index into the creature model templates.
inline constexpr std::string_view kCurSkin = "curSkin";
/// Prefix of a merge board cell's key; the cell's object name follows with no separator.
inline constexpr std::string_view kSkinCellPrefix = "skin";
/// 1 once the merge board has run its first-time setup.
inline constexpr std::string_view kFirstSettings = "firstSettings";
/// Day of the month (1 to 31) on which the game-centre reward was last granted.
inline constexpr std::string_view kVivoGamecenterDay = "vivo_gamecenter_day";
/// Start-up flag reported by the analytics step event; nothing in the game writes it.
inline constexpr std::string_view kTechStart = "TechStart";
/// Extra zoom steps of the arena camera; nothing in the game writes it.
inline constexpr std::string_view kSZoom = "s_zoom";

/// The key of the merge board cell whose scene object is named `cellName`.
inline std::string skinCellKey(std::string_view cellName) {
    std::string key(kSkinCellPrefix);
    key += cellName;
    return key;
}

/// The arena scene for a stage number ("Game0", "Game1").
inline std::string arenaSceneName(int stageNum) {
    return "Game" + std::to_string(stageNum);
}

}  // namespace keys
