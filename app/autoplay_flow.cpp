/*
 * Decides what the pointer does each frame by a fixed priority: lift a finger still down, then
 * deal with host screens, skill choices, the menu, round popups and finally the end panel. A stage
 * that claims the frame returns early, so the later ones wait for a following call. The popup and
 * end panel timers hold unscaled times, with -1 meaning not running.
 */
#include "app/autoplay_flow.h"

#include "app/headless_round.h"
#include "game/arena/creatures/autopilot.h"
#include "game/arena/round/game_manager.h"
#include "game/menus/menu_control.h"
#include "platform/host/desktop_host.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "scenes/arena_templates.h"

namespace {

constexpr const char* kPlayButton = "PlayButton";
constexpr const char* kMenuScene = "Menu";

}  // namespace

bool AutoplayFlow::press(platform::World& world, platform::Input& input,
                         platform::GameObject& element) {
    const platform::UiRect* rect = element.get<platform::UiRect>();
    // A covered or inactive button gets no press, and the caller simply tries again on a later
    // frame.
    if (!rect || !element.activeInHierarchy() || !pressReaches(world, input, element)) return false;
    finger_.pressCentre(input, *rect);
    return true;
}

void AutoplayFlow::closePopup(platform::World& world, platform::Input& input) {
    // An empty reference, as after its round is gone, starts a new search.
    if (!menu_)
        if (MenuControl* m = world.findComponent<MenuControl>()) menu_ = m->ref<MenuControl>();
    if (!pilot_)
        if (Autopilot* p = world.findComponent<Autopilot>()) pilot_ = p->ref<Autopilot>();
    platform::GameObject* open = nullptr;
    if (const MenuControl* menu = menu_.get())
        for (const auto* popup : {&menu->StartPopup, &menu->KillPopup1, &menu->KillPopup2})
            if (platform::GameObject* g = popup->get(); g && g->activeInHierarchy()) {
                open = g;
                break;
            }
    Autopilot* pilot = pilot_.get();
    if (!open) {
        // Clearing the timer gives the next popup its full reading time.
        popupSeenAt_ = -1.0;
        if (pilot) pilot->handsOff = false;
        return;
    }
    const double now = world.time().unscaledTime;
    if (popupSeenAt_ < 0.0) popupSeenAt_ = now;
    // With popupSeconds at 1.0, a popup first seen at 12.0 is pressed from 13.0 on.
    if (now - popupSeenAt_ < popupSeconds) return;
    if (platform::GameObject* close = open->findDescendant(scenes::kPopupCloseButton)) {
        // Stays set until a call finds no popup open, because the press below may need more than
        // one try.
        if (pilot) pilot->handsOff = true;
        press(world, input, *close);
    }
}

void AutoplayFlow::drive(platform::World& world, platform::Input& input,
                         platform::DesktopHost* host) {
    if (finger_.lift(input)) return;
    // A full-screen ad covers everything: close an interstitial, sit through a video.
    if (host && host->interstitialShown()) {
        if (platform::UiButton* close = host->overlay().interstitialClose.get())
            press(world, input, close->gameObject());
        return;
    }
    if (host && host->videoPlaying()) return;
    if (skills_.drive(world, input)) return;

    if (world.sceneName() == kMenuScene) {
        // Being in the menu means the end panel is gone, so its timer must not carry over into the
        // next round.
        endSeenAt_ = -1.0;
        if (platform::GameObject* play = world.find(kPlayButton)) press(world, input, *play);
        return;
    }
    const GameManager* gm = world.findComponent<GameManager>();
    if (!gm || gm->menu) return;
    ensureAutopilot(world);
    if (!gm->gameFinished) {
        closePopup(world, input);
        return;
    }
    platform::GameObject* panel = world.find("GameFinish");
    platform::GameObject* home =
        panel ? panel->findDescendant(scenes::kEndPanelHomeButton) : nullptr;
    if (!home) return;
    const double now = world.time().unscaledTime;
    if (endSeenAt_ < 0.0) endSeenAt_ = now;
    if (now - endSeenAt_ < endPanelSeconds) return;
    if (press(world, input, *home)) {
        // Restarting the timer makes a panel that is still up wait endPanelSeconds again, which
        // keeps one round from being counted on successive frames.
        endSeenAt_ = -1.0;
        ++rounds_;
    }
}
