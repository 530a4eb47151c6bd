#pragma once
// Names of the scene objects that components find by name. The scene builders give their objects
// these names and the components look them up by the same constants, so a renamed object cannot
// leave a look-up behind.

#include <string_view>

namespace names {

// --- arena: round and creatures ------------------------------------------------------------------
inline constexpr std::string_view kGameManager = "GameManager";
inline constexpr std::string_view kSkillManager = "SkillManager";
inline constexpr std::string_view kBotPivotsMove = "BotPivotsMove";
inline constexpr std::string_view kGameZone = "GameZone";
inline constexpr std::string_view kJoystick = "Joystick";

// --- arena: HUD -------------------------------------------------------------------------------
inline constexpr std::string_view kCanvas = "Canvas";
inline constexpr std::string_view kUi = "UI";
inline constexpr std::string_view kShkala = "SHKALA";
inline constexpr std::string_view kInfoText = "InfoText";
inline constexpr std::string_view kTotalHerb = "t_totalHerb";
inline constexpr std::string_view kTotalPredator = "t_totalPredator";
inline constexpr std::string_view kPlayerLevel = "t_lvl";
/// The end panel's payout label.
inline constexpr std::string_view kGoldLabel = "t_gold";
inline constexpr std::string_view kZoneWarning = "i_dangeonzone";
inline constexpr std::string_view kTrackerIcon = "ii_tracker";
inline constexpr std::string_view kBiggestIcon = "ii_biggest";
inline constexpr std::string_view kCamouflageIcon = "ii_camouflage";
inline constexpr std::string_view kJumpIcon = "ii_jump";

// --- arena: sounds ------------------------------------------------------------------------------
inline constexpr std::string_view kSoundEat = "s_eat";
inline constexpr std::string_view kSoundEvoPick = "s_evoPick";
inline constexpr std::string_view kSoundKill = "s_kill";
inline constexpr std::string_view kSoundLevelUp = "s_levelUp";
inline constexpr std::string_view kSoundBush = "s_bush";
inline constexpr std::string_view kSoundSelectSkill = "s_selectSkill";
inline constexpr std::string_view kSoundEndGame = "s_end_game";

// --- services -------------------------------------------------------------------------------
inline constexpr std::string_view kAdManager = "ADManager";

}  // namespace names
