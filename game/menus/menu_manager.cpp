/*
 * Runs the main menu on two fade timers and the settings store. awake() writes the first-start
 * values and finds the scene objects, start() shows the gold and begins the fade from white, and
 * update() advances the fades. Pressing play starts the second timer, and update() loads the arena
 * once that timer passes 1, whereas the merge board loads at once. Text from the nickname entry is
 * tested against the debug codes and, unless blank, also saved as the nickname.
 */
#include "game/menus/menu_manager.h"

#include <algorithm>
#include <string>

#include "game/common/gold.h"
#include "game/common/nickname.h"
#include "game/common/require.h"
#include "game/common/save_watch.h"
#include "game/common/settings_keys.h"
#include "game/services/ads/ad_manager.h"
#include "game/services/language/language_config.h"
#include "game/services/language/language_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"

namespace {

constexpr const char* kMergeScene = "Merge";
constexpr const char* kArenaScenePrefix = "Game";
constexpr const char* kShowcaseScenePrefix = "Showcase";
constexpr float kFadePerSecond = 2.0f;  // both fades take half a second
// Must be above 0, because update() takes exactly 0 to mean that no leaving fade is running.
constexpr float kLeavingFadeStart = 0.01f;
constexpr int kProgressCodeRounds = 19;
constexpr int kGoldCodeAmount = 9999999;

}  // namespace

std::string MenuManager::arenaSceneName(int stage) {
    return kArenaScenePrefix + std::to_string(stage);
}

std::string MenuManager::showcaseSceneName(int number) {
    return kShowcaseScenePrefix + std::to_string(number);
}

// The language type serves as a column index into the language table. The row is the one whose
// column 1 equals kDefaultNickname; if no row matches, the constant itself is returned.
std::string MenuManager::defaultNickname(platform::World& world) {
    const auto column = static_cast<std::size_t>(LanguageManager::getLanguageType(world));
    for (const LanguageConfig::Row& row : LanguageConfig::languageArray)
        if (row[1] == kDefaultNickname) return std::string(row[column]);
    return kDefaultNickname;
}

// An empty text passes too, since all_of holds for an empty range.
bool MenuManager::isBlankNickname(const std::string& text) {
    return text.size() <= kMaxBlankSpaces &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

void MenuManager::awake() {
    // The first opening after install gives the player a nickname; later openings write nothing.
    if (auto* settings = world().service<platform::SettingsStore>();
        settings && settings->getInt(keys::kFirstStart) != 1) {
        settings->setInt(keys::kFirstStart, 1);
        // The player's name over the creature and in the ranking: in the market's language.
        settings->setString(keys::kNickname, defaultNickname(world()));
    }
    inputField_ = game::requireRef<platform::UiInputField>(*this, kInputFieldName);
    if (platform::GameObject* root = game::require(*this, kMainMenuName)) mainMenu_ = root->ref();
}

void MenuManager::start() {
    timerWhite = 1.0f;
    showGold();
}

void MenuManager::showGold() {
    const auto* settings = world().service<platform::SettingsStore>();
    if (gold) gold->text = std::to_string(settings ? settings->getInt(keys::kGold) : 0);
    // Remembering the count keeps update() from rewriting the label every frame; it does so again
    // after another failed save.
    failuresSeen_ = game::SaveWatch::failures(world());
}

void MenuManager::update() {
    // Gold paid just before the menu opened (the doubled reward) may still fail to be saved, and
    // the store then undoes it: the label shows the stored gold again.
    if (game::SaveWatch::failures(world()) != failuresSeen_) showGold();
    const float dt = world().deltaTime();
    if (timerWhite > 0.0f) {
        timerWhite -= kFadePerSecond * dt;
        // The last step can take the timer below 0, for example from 0.1 to -0.1 at a 0.1 s frame;
        // setWhite() clamps what is drawn.
        setWhite(timerWhite);
    } else if (timerWhite2 == 0.0f) {
        if (whiteBg) whiteBg->setEnabled(false);
    }
    // Runs after the opening fade, so its opacity wins if play is pressed early. With 0.1 s frames
    // the timer goes 0.01, 0.21, 0.41, 0.61, 0.81, 1.01, and the fifth step requests the arena.
    if (timerWhite2 > 0.0f) {
        timerWhite2 += kFadePerSecond * dt;
        setWhite(timerWhite2);
        if (timerWhite2 > 1.0f) {
            timerWhite2 = 1.0f;
            // The timer is put back to 1 and passes it again on later frames, so the flag limits
            // the load to one request.
            if (!arenaRequested_) {
                arenaRequested_ = true;
                const auto* settings = world().service<platform::SettingsStore>();
                world().loadScene(arenaSceneName(settings ? settings->getInt(keys::kStageNum) : 0));
            }
        }
    }
}

void MenuManager::setWhite(float opacity) {
    if (whiteBg) whiteBg->color = platform::Vec4(1.0f, 1.0f, 1.0f, std::clamp(opacity, 0.0f, 1.0f));
}

void MenuManager::playClick() {
    if (auto* click = gameObject().get<platform::AudioSource>()) click->play();
}

void MenuManager::B_Play() {
    if (whiteBg) whiteBg->setEnabled(true);
    playClick();
    if (mainMenu_) world().destroy(*mainMenu_);
    timerWhite2 = kLeavingFadeStart;
}

void MenuManager::B_Merge() {
    playClick();
    world().loadScene(kMergeScene);
}

void MenuManager::ChangeNickname() {
    if (!inputField_) return;
    auto* settings = world().service<platform::SettingsStore>();
    if (!settings) return;
    const std::string text = inputField_->text();
    // The code tests are independent of each other and of the nickname write below, so a matching
    // text is also stored as the nickname.
    if (codes.isProgress(text)) gold::set(*settings, keys::kLvlCount, kProgressCodeRounds);
    if (codes.isGold(text)) {
        const gold::Change set = gold::set(*settings, keys::kGold, kGoldCodeAmount);
        if (ADManager* ads = ADManager::instance(world())) ads->awaitSave(set.outcome);
    }
    if (auto rank = codes.selection(text)) settings->setInt(keys::kCurSkin, *rank);
    // A blank entry leaves the stored nickname alone and shows it in the field again.
    if (isBlankNickname(text))
        inputField_->setText(nickname::stored(*settings));
    else
        settings->setString(keys::kNickname, text);
    // Has to follow the nickname write above, which would otherwise replace kShowcaseNickname with
    // the typed code.
    if (auto number = codes.showcase(text)) {
        settings->setString(keys::kNickname, kShowcaseNickname);
        world().loadScene(showcaseSceneName(*number));
    }
}
