#pragma once
// Drives the main menu: the first-start setup of the stored progress, the gold label, the fades
// from and to white, the nickname entry with its debug codes, and the buttons that leave the menu
// for the arena and the merge board.

#include <cstdint>
#include <string>

#include "game/menus/debug_codes.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace platform {
class GameObject;
class World;
class UiImage;
class UiInputField;
class UiText;
}  // namespace platform

class MenuManager : public platform::Component {
  public:
    /// Scene object names the menu relies on.
    static constexpr const char* kObjectName = "MenuManager";
    static constexpr const char* kInputFieldName = "InputField";
    static constexpr const char* kMainMenuName = "MainMenu";
    /// The nickname every player starts with, as the domestic market writes it; the language
    /// table gives it in the market's language (`defaultNickname`).
    static constexpr const char* kDefaultNickname = "玩家";
    /// The nickname a showcase code stores.
    static constexpr const char* kShowcaseNickname = "ZadiRez";
    /// Longest run of spaces that still counts as a blank nickname.
    static constexpr std::size_t kMaxBlankSpaces = 15;

    platform::Ref<platform::UiImage> whiteBg;  // full-screen image of both white fades
    platform::Ref<platform::UiText> gold;      // the menu's gold label
    float timerWhite = 1.0f;   // opacity of the opening fade; counts down by 2 per second
    float timerWhite2 = 0.0f;  // opacity of the leaving fade; 0 until play is pressed
    /// The debug codes the nickname entry answers to.
    DebugCodes codes = DebugCodes::builtIn();

    /// Bound to the nickname entry: stores a non-blank text as the nickname and applies a code.
    void ChangeNickname();
    /// Bound to the play button: fades to white, then loads the arena of the stored stage.
    void B_Play();
    /// Bound to the merge button: loads the merge board at once.
    void B_Merge();

    /// Name of the arena scene of a stage ("Game0", "Game1").
    static std::string arenaSceneName(int stage);
    /// Name of showcase scene `number` (1 to 4).
    static std::string showcaseSceneName(int number);
    /// The nickname a first start stores: "玩家" in the domestic market, "Player" overseas.
    static std::string defaultNickname(platform::World& world);
    /// Empty, or nothing but 1 to 15 spaces.
    static bool isBlankNickname(const std::string& text);

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    void setWhite(float opacity);
    void playClick();
    /// Shows the stored gold in the label.
    void showGold();

    platform::Ref<platform::UiInputField> inputField_;
    platform::Ref<platform::GameObject> mainMenu_;
    bool arenaRequested_ = false;
    std::uint64_t failuresSeen_ = 0;  // failed saves of the run when the label was last written
};
