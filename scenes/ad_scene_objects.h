#pragma once
// The ad and language objects of the scenes: the persistent "ADManager" and language manager of
// the start-up scene, the menu's self-rendered ad, game-centre entry and host-page buttons, and
// the Chinese sprites of the resource folders.

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/ui/sprite.h"

namespace scenes {

/// Name of the language manager's object.
inline constexpr const char* kLanguageManagerName = "LanguageManager";
/// Font of every translated text (Chinese and Latin).
inline constexpr const char* kTranslatedFont = "WenQuanYi Micro Hei";

/// The "ADManager" object with its "Canvas_AD" (splash "Image", "ADTest" placeholders).
platform::GameObject& buildAdManagerObject(platform::World& w);
/// The language manager's object; files the Chinese sprites first.
platform::GameObject& buildLanguageManagerObject(platform::World& w);
/// Files the generated Chinese sprites under their four resource folders (once per run).
void fileChineseSprites();

/// A rounded tag picture of `w` × `h` pixels: `fill` inside a `frame` border.
platform::SpritePtr tagSprite(const std::string& name, int w, int h, platform::Vec4 fill,
                              platform::Vec4 frame);

/// The menu's ad corner, game-centre entry and host-page buttons under `menuRoot` (the menu's
/// controls, which leave together when play is pressed), and the loading cover under `canvas`.
void buildMenuAdObjects(platform::World& w, platform::GameObject& menuRoot,
                        platform::GameObject& canvas);

}  // namespace scenes
