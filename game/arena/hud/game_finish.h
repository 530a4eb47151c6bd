#pragma once
// The end-of-round panel: the payout, the twenty progress circles towards the next stage, and the
// buttons that play again, go back to the menu or double the payout through a rewarded video.
// The round manager places it under the canvas after it has already paid the round's gold.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class GameFinish : public platform::Component {
  public:
    /// Progress circles, left to right; one per round towards the next stage.
    std::vector<platform::Ref<platform::UiImage>> circles;
    /// The payout text (the object "t_gold"); the round manager writes the payout into it.
    platform::Ref<platform::UiText> CoinEarn;
    /// Round counter as read at panel start, folded into 1 to 20 when larger.
    int lvl_count = 0;

    /// Plays again: reloads the arena scene that is loaded now.
    void b_restart();
    /// Back to the menu, with an interstitial one second later.
    void B_Next();
    /// Shows the round just finished again, where the game can (the window); the panel is back
    /// when the replay is over.
    void b_replay();
    /// Asks for a rewarded video that pays the payout a second time.
    void DoubleReward();
    /// The video's reward: adds the panel's payout to the stored gold once more and leaves for
    /// the menu. Run by the ad manager after a completed video (at once when ads are off); the
    /// manager's toast waits until the gold is saved.
    void GiveDoubleReward();

    /// Rounds that make up one stage of progress; a full row unlocks the sand stage.
    static constexpr int kCirclesPerStage = 20;
    /// Colour of a lit circle.
    inline static const platform::Vec4 kLitColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    /// The stage that a full row of circles unlocks.
    static constexpr int kUnlockedStage = 1;
    /// Real seconds before the interstitial that the panel asks for.
    static constexpr float kInsertDelay = 1.0f;

    /// The round counter as the circles show it: 21 and above start the row again (21 → 1,
    /// 40 → 20, 41 → 1); smaller values are kept.
    static int foldRoundCounter(int lvlCount);

  protected:
    void start() override;
};
