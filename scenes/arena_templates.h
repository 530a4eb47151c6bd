#pragma once
// Templates and pieces of the arena scenes, shared by the scene builders.

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_text.h"

namespace scenes {

/// The bot template's evolution meter. Above 100 it banks levels: a bot climbs one level on each
/// of its first pickups, so the early arena holds bots that can eat the player (tuned with the
/// balancing simulator).
inline constexpr float kBotStartEvo = 210.0f;

/// Physics layers of the arena. Creature bodies are alone on theirs: the jump lunge's ray looks
/// for prey there. The bots' sensing volumes meet only creature bodies and pickups, the only
/// things their senses react to; no ray mask of the game includes their layer.
inline constexpr int kCreatureLayer = 8;
inline constexpr int kSensingLayer = 11;
inline constexpr int kPickupLayer = 12;

/// Creature model ranks: index = merge rank = skin number.
inline constexpr int kCreatureRanks = 24;

/// The model of one rank, built from primitives; its root carries the model effects and the
/// animation controller.
platform::Template creatureModel(int rank);
/// Every rank in order (the round manager's `skins`).
std::vector<platform::Template> creatureModels();

/// The player's creature, built into the scene.
platform::GameObject& buildPlayerCreature(platform::World& w);
/// The creature copied onto every bot spawn point.
platform::Template botTemplate();
/// Left where a creature dies.
platform::Template corpseTemplate();
/// The one place where a creature gets its physics: the solid body on its root and the bots'
/// sensing volume on `sensing` (nullptr for the player).
void addCreatureBody(platform::GameObject& root, platform::GameObject* sensing);

/// Effects by slot: 0 grass rustle, 1 level-up, 2 kill. They remove themselves.
std::vector<platform::Template> effectTemplates();
/// Shown where a tail drop saved a creature.
platform::Template tailEffectTemplate();

/// Pickups: plant food, meat and corpse food (tagged "Food") and the evolution orb ("Evo"), each
/// with a trigger volume and the evolution it gives; the sparkle left where one is eaten.
platform::Template plantFoodTemplate();
platform::Template meatFoodTemplate();
platform::Template corpseFoodTemplate();
platform::Template orbTemplate();
platform::Template sparkleTemplate();

/// The end-of-round panel; it holds the UI text "t_gold".
platform::Template endPanelTemplate();
/// Names of the end panel's buttons (the autopilot presses them to leave the end screen).
inline constexpr const char* kEndPanelRestartButton = "RestartButton";
inline constexpr const char* kEndPanelHomeButton = "HomeButton";
inline constexpr const char* kEndPanelDoubleButton = "DoubleRewardButton";
inline constexpr const char* kEndPanelReplayButton = "ReplayButton";

/// The skill manager "SkillManager" with the skill descriptions, the skill buttons and the
/// choice panel.
platform::GameObject& buildSkillManager(platform::World& w);

/// The screen UI of the arena: the HUD "UI" and the "Joystick", under a new "Canvas".
platform::GameObject& buildArenaCanvas(platform::World& w);
/// The in-round menus: `MenuControl` on `ui` with the pause button and the popups in it (they go
/// with the HUD at round end), the pause panel and the coin offer over the rest of `canvas`.
/// `leftNum` is the count label that the kill popups watch.
void buildArenaMenus(platform::World& w, platform::GameObject& canvas, platform::GameObject& ui,
                     platform::Ref<platform::UiText> leftNum);

/// A round icon of one colour, `size` pixels across.
platform::SpritePtr roundIcon(const std::string& name, platform::Vec4 color, int size = 32);

/// A child with a mesh renderer, placed in its parent's space.
platform::GameObject& meshPart(platform::World& w, platform::GameObject& parent,
                               const std::string& name, platform::Mesh mesh, platform::Vec4 color,
                               platform::Vec3 position, platform::Vec3 scale,
                               platform::Vec3 euler = platform::Vec3(0.0f));

}  // namespace scenes
