#pragma once
// Brings a world to one of the game's screens, for the translators' list of visible texts and
// for the screenshot sheets: a scene, opened after the start-up scene has made the objects that
// live across scenes (the ad and language managers), then optionally one popup of that scene.

#include <string>
#include <vector>

#include "platform/core/world.h"

/// Popups that `openPopup` knows, in the order the sheets show them.
const std::vector<std::string>& popupNames();
/// The scenes a player reaches, in the order the sheets show them.
const std::vector<std::string>& screenScenes();
/// Whether the popup belongs to the scene (the pause panel only in an arena, for instance).
bool popupFits(const std::string& scene, const std::string& popup);

/// Loads the start-up scene for a frame, then the main menu for a frame (its first opening names
/// the player), then `scene` as the player meets it: splash and start-up timer over. False when a
/// scene is unknown.
bool openScene(platform::World& world, const std::string& scene);
/// Whether a scene started directly opens as in play, after the start-up (`openScene`): every
/// scene a player reaches but the start-up itself. The engine's own test scenes open bare.
bool isPlayedScene(const std::string& scene);
/// Opens the popup on the scene that is running. False, with the reason, when the scene has no
/// such popup (the game centre only exists in the domestic market).
bool openPopup(platform::World& world, const std::string& popup, std::string* why = nullptr);

/// A text that the player sees: the path of its object from the root, and the text.
struct VisibleText {
    std::string path;
    std::string text;
};
/// Every visible text of the world: screen texts, entry fields (their placeholder while empty)
/// and world labels of active objects, in creation order.
std::vector<VisibleText> visibleTexts(platform::World& world);
