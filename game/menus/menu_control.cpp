#include "game/menus/menu_control.h"

#include "game/services/ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace {

constexpr const char* kMenuScene = "Menu";
// The popups compare the label's text only: a count that jumps over a value skips its popup.
constexpr const char* kFirstKillCount = "10";
constexpr const char* kSecondKillCount = "4";

void askForInsert(platform::World& world, float seconds) {
    if (ADManager* ads = ADManager::instance(world)) ads->showInsertDelay(seconds);
}

void setActive(const platform::Ref<platform::GameObject>& g, bool on) {
    if (platform::GameObject* o = g.get()) o->setActive(on);
}

}  // namespace

void MenuControl::onEnable() {
    // Delayed calls of a removed component are dropped, so `this` is safe here.
    invoke(
        kStartPopupDelay, [this] { OpenStartPopup(); }, "OpenStartPopup");
}

void MenuControl::OpenStartPopup() {
    setActive(StartPopup, true);
    askForInsert(world(), kStartPopupInsertDelay);
    platform::log::info("MenuControl", "插屏1");
}

void MenuControl::update() {
    // On the desktop, Escape does what the pause button does, and closes the pause panel again.
    if (auto* input = world().service<platform::Input>(); input && input->escapePressed()) {
        const platform::GameObject* panel = PausePanel.get();
        if (panel && panel->activeSelf())
            Resume();
        else
            OpenPausePanel();
    }
    const platform::UiText* left = LeftNum.get();
    if (!left) return;
    if (left->text == kFirstKillCount && justPopup1) {
        setActive(KillPopup1, true);
        askForInsert(world(), kInsertDelay);
        justPopup1 = false;
    }
    if (left->text == kSecondKillCount && justPopup2) {
        setActive(KillPopup2, true);
        askForInsert(world(), kInsertDelay);
        justPopup2 = false;
    }
}

void MenuControl::OpenPausePanel() {
    // A frozen round (the skill choice) is answered by its own buttons; a pause opened under it
    // would be left open once the choice sets time running again.
    if (world().timeScale() <= 0.0f) return;
    askForInsert(world(), kInsertDelay);
    setActive(PausePanel, true);
    world().setTimeScale(0.0f);
}

void MenuControl::closePause() {
    setActive(PausePanel, false);
    world().setTimeScale(1.0f);
}

void MenuControl::Resume() {
    closePause();
}

void MenuControl::Restart() {
    closePause();
    world().reloadScene();
}

void MenuControl::Home() {
    closePause();
    world().loadScene(kMenuScene);
    askForInsert(world(), kInsertDelay);
}
