#pragma once
// Templates and pieces of the arena scenes, shared by the scene builders.

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_text.h"

namespace scenes {

/// What sets how hard a round is: the bot template's values, by round. Every bot starts at level 1
/// and levels up at once with a gain of 30 to 81 points, like the player with its 100, so that its
/// drawn size follows its level; the starting meter is added to that gain and what is left after
/// the level-up is banked. A bank that leaves a bot one pickup short of its next level makes it
/// outrank the player with the first pickup it finds, a second or two after the start, while the
/// player needs five: the table keeps every bot at least two pickups away and makes later rounds
/// hard by growth instead, which multiplies a bot's evolution gains from its start level-up on,
/// so that bots outgrow the player over the round rather than at its start. A bigger sensing
/// reach lets bots find prey and pickups sooner.
struct ArenaDifficulty {
    int fromRound;  // the first round (the round counter once this round has started) of the row
    float botStartEvo;
    float botSpeed;  // before each bot's own bonus
    float botSensing;
    float botGrowth;  // 1: a bot gains what its drawn evolution multiplier gives
};

/// A bot's sensing reach where no difficulty row sets it, world units.
inline constexpr float kSensingReach = 9.0f;

/// The row of the arena's difficulty table for round `round` (1 for the first round ever).
const ArenaDifficulty& arenaDifficulty(int round);
/// The round an arena scene built now will play: the stored round counter, advanced by one at the
/// round's start.
int upcomingRound(platform::World& w);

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
/// By rank: the scale that draws a model's body as big as the first rank's (bots' sizes then
/// follow their level only).
std::vector<float> creatureModelScales();

/// The player's creature, built into the scene.
platform::GameObject& buildPlayerCreature(platform::World& w);
/// The creature copied onto every bot spawn point, with the values of one difficulty row.
platform::Template botTemplate(const ArenaDifficulty& difficulty);
/// Left where a creature dies.
platform::Template corpseTemplate();
/// The one place where a creature gets its physics: the solid body on its root and the bots'
/// sensing volume of radius `sensingReach` on `sensing` (nullptr for the player).
void addCreatureBody(platform::GameObject& root, platform::GameObject* sensing,
                     float sensingReach = kSensingReach);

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
/// Name of the button that closes each in-round popup (start, ten left, four left).
inline constexpr const char* kPopupCloseButton = "CloseButton";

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
