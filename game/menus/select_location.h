#pragma once
// The main menu's stage selection: pages through the stages with two arrows, keeps a stage locked
// until enough rounds have been started, and stores the shown stage when it may be played.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace platform {
class GameObject;
class UiText;
}  // namespace platform

class SelectLocation : public platform::Component {
  public:
    /// Rounds started per unlocked stage: stage n opens at 20 × n rounds.
    static constexpr int kRoundsPerStage = 20;
    /// World units between two pictures of the stage strip, along x.
    static constexpr float kPictureSpacing = 100.0f;

    int stage = 0;                               // index of the stage shown
    int maxStage = 0;                            // highest stage index
    std::vector<std::string> stageNames;         // label of each stage, by index
    platform::Ref<platform::GameObject> b_play;  // the menu's play button, shown while unlocked
    platform::Ref<platform::GameObject> lockObjects;   // the lock display, shown while locked
    platform::Ref<platform::GameObject> stagesVisual;  // the strip of stage pictures
    platform::Ref<platform::UiText> stageName;         // label of the shown stage
    platform::Ref<platform::UiText> t_count;  // unlock progress of a locked stage ("7 / 20")
    int lvl_count = 0;                        // round counter, read when the menu opens

    /// Shows the stage in `stage` and applies the unlock rule.
    void SetStage();
    /// Bound to the arrows: pages `step` stages on (−1 back, 1 forward), wrapping at both ends.
    void b_arrow(int step);

  protected:
    void start() override;
};
