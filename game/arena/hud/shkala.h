#pragma once
// The player's HUD meters: evolution and food bars, the food rate number and the diet icons.
// The creature controller pushes its values here; the meters read no game state themselves.

#include "platform/core/component.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class Controll;

class Shkala : public platform::Component {
  public:
    platform::Ref<platform::UiImage> skal_evo;
    platform::Ref<platform::UiImage> skal_food;
    platform::Ref<platform::UiText> t_fooRate;
    /// Diet icon: shows `s_predator` or `s_herbivore`.
    platform::Ref<platform::UiImage> i_status;
    /// Scavenger icon, shown only for a scavenger.
    platform::Ref<platform::UiImage> i_scavenger;
    platform::SpritePtr s_predator;
    platform::SpritePtr s_herbivore;
    /// The player's controller, stored here when the player starts.
    platform::Ref<Controll> heroControll;

    /// Evolution bar from a meter of 0 to 100.
    void SetEvo(float rate);
    /// Food bar from a meter of 0 to 100.
    void SetFood(float rate);
    /// Shows the food rate as a plain decimal number.
    void ChangeFoodRate(int count);
    /// Diet icon for a predator or a herbivore; the scavenger icon only for a scavenger.
    void ChangeFoodIcons(bool predator, bool scavenger);

  protected:
    void start() override;
};
