#pragma once
// Stored settings keys used by the main menu, the stage selection and the analytics sender.
// These merge into the shared settings keys file of menus/ once it lands; the strings must stay
// exactly as they are, since saved games already hold them.

namespace game::keys {

inline constexpr const char* kFirstStart = "firstStart";
inline constexpr const char* kNickname = "Nickname";
inline constexpr const char* kGold = "Gold";
inline constexpr const char* kLvlCount = "lvl_count";
inline constexpr const char* kStageNum = "stageNum";
inline constexpr const char* kCurSkin = "curSkin";
inline constexpr const char* kTechStart = "TechStart";

}  // namespace game::keys
