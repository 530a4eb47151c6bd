#pragma once
// The coin offer: a panel that grants 4000 gold after a watched rewarded video. It sits on the
// panel's own object; opening and closing the offer switch that object on and off.

#include "platform/core/component.h"
#include "platform/ui/ui_text.h"

class MoinCoinControl : public platform::Component {
  public:
    /// The gold label refreshed after the reward.
    platform::Ref<platform::UiText> gold;

    /// Opens the offer.
    void OpenMoreCoin();
    /// The offer's watch-video button.
    void AddMoreCoinVideo();
    /// The video's reward: closes the offer and adds `kRewardGold` to the stored gold. Run by
    /// the ad manager after a completed video (at once when ads are off).
    void GiveReward();

    /// Gold paid for one watched video.
    static constexpr int kRewardGold = 4000;
    /// Real seconds from opening the offer to its interstitial.
    static constexpr float kInsertDelay = 1.0f;
};
