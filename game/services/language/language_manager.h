#pragma once
// The language of the screens. They are authored in one language and shown in Chinese in
// domestic mode and in English in overseas mode: the manager translates the texts of a screen
// subtree through `LanguageConfig` and swaps pictures for their Chinese versions. It lives on an
// object that survives scene changes; a second copy removes itself.
//
// Language types: 1 = Chinese, 2 = English.

#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"

class LanguageManager : public platform::Component {
  public:
    /// What the language switch keeps for the length of a run, owned by the engine's world.
    struct RunState {
        /// The live manager; reads as absent when there is none.
        platform::Ref<LanguageManager> _instance;
        /// Source column of the text table: 2 (English) or 1 (Chinese, when `isChinese`).
        int changeType = 2;
    };
    static RunState& run(platform::World& world);
    /// The live manager of `world`'s run; null when there is none, so test it before use.
    static LanguageManager* instance(platform::World& world) { return run(world)._instance.get(); }
    /// Resource folders of the Chinese sprites, in the order they are loaded.
    static const std::vector<std::string>& chineseFolders();

    // --- settings ------------------------------------------------------------------------------
    /// The screens are authored in Chinese.
    bool isChinese = false;
    /// Font given to every translated text (empty: the default face).
    std::string font;

    // --- state ---------------------------------------------------------------------------------
    /// The host's answer at creation; after each `getLanguageType()`, 1 domestic, 0 overseas.
    int languagType = 1;
    /// Chinese sprites by name; the first sprite of a name wins.
    std::map<std::string, platform::SpritePtr> ht;
    /// Sprites of the last folder loaded.
    std::vector<platform::SpritePtr> spriteArr;

    /// 1 in domestic mode, otherwise 2.
    static int getLanguageType(platform::World& world);
    /// The translation of one text; a text without a row comes back unchanged.
    static std::string getLanguageText(platform::World& world, const std::string& text);
    /// Translates every object below and including `root`, inactive ones included.
    void changeTextPart(platform::GameObject& root);
    /// `changeTextPart` on the screen UI root "Canvas".
    void changeText();
    /// Swaps the picture of `image` for the same-named sprite of the last folder.
    void changeEnglishImage(platform::UiImage& image);
    /// The key of a button's state sprite in `ht`: name, width and height ("btn_200_80").
    static std::string spriteKey(const platform::Sprite& sprite);

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    void translate(platform::GameObject& object);
    bool duplicate_ = false;
};
