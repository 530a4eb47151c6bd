#pragma once
// The arena's in-round screen controller: the start popup shortly after the UI appears, the two
// one-time popups when ten and four creatures are left, and the pause panel with resume, restart
// and home. Each of these moments also asks the ad manager for a delayed interstitial.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"

class MenuControl : public platform::Component {
  public:
    platform::Ref<platform::GameObject> PausePanel;
    /// Opened shortly after the UI becomes active.
    platform::Ref<platform::GameObject> StartPopup;
    /// The count label of creatures left; only its text is read.
    platform::Ref<platform::UiText> LeftNum;
    /// Shown once when `LeftNum` reads "10".
    platform::Ref<platform::GameObject> KillPopup1;
    /// Shown once when `LeftNum` reads "4".
    platform::Ref<platform::GameObject> KillPopup2;
    /// Until `KillPopup1` has been shown.
    bool justPopup1 = true;
    /// Until `KillPopup2` has been shown.
    bool justPopup2 = true;

    /// Pauses the game (time scale 0) under the pause panel; does nothing while the round is
    /// frozen already (the skill choice).
    void OpenPausePanel();
    /// Closes the pause panel and lets time run again.
    void Resume();
    /// Closes the pause panel and starts a fresh round on the same stage.
    void Restart();
    /// Closes the pause panel and goes back to the menu.
    void Home();
    /// Shows the start popup.
    void OpenStartPopup();

    /// Scaled seconds from the UI becoming active to the start popup.
    static constexpr float kStartPopupDelay = 0.7f;
    /// Real seconds from the start popup to its interstitial.
    static constexpr float kStartPopupInsertDelay = 0.8f;
    /// Real seconds from the other moments to their interstitial.
    static constexpr float kInsertDelay = 1.0f;

  protected:
    void onEnable() override;
    void update() override;

  private:
    void closePause();
};
