#pragma once
// A bot's senses: the trigger volume on a child of the creature. Food that suits the bot's diet,
// evolution pickups, prey that enters and predators to flee from become goals of the bot.

#include "game/arena/creatures/controll.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class OnBotTrigger : public platform::Component {
  public:
    /// The owning creature (the volume's parent).
    platform::Ref<platform::GameObject> Player;
    platform::Ref<Controll> controll;
    /// Seconds to the next refresh of the cached diet flags.
    float timer = 0.0f;
    /// The owner's diet flags as last copied; they lag the owner's by up to `kFlagRefresh`.
    bool predator = false;
    bool scavenger = false;
    /// Sensing is active.
    bool startit = false;
    /// A poisonous creature is hunted once fewer creatures than this are alive.
    int poisonRnd = 0;

    /// Seconds between two copies of the owner's diet flags.
    static constexpr float kFlagRefresh = 3.0f;

  protected:
    void start() override;
    void update() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerStay(platform::Collider& other) override;

  private:
    void copyFlags();
    // Whether the food pickup `food` suits the cached diet.
    bool suits(const platform::GameObject& food) const;
};
