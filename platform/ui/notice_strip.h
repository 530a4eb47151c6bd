#pragma once
// A one-line note across the top of the screen, over every canvas and across scene changes, that
// goes away by itself after a few seconds: how the engine tells the player that the progress is
// not being saved. It takes no presses.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/ui_text.h"

namespace platform {

class NoticeStrip : public Component {
  public:
    /// Name of the strip's root object.
    static constexpr const char* kObjectName = "NoticeStrip";
    /// Drawing order: above the game's canvases and the host's overlay.
    static constexpr int kSortingOrder = 1100;

    /// Builds the strip into `world` showing `text` for `seconds` of real time.
    static NoticeStrip& show(World& world, std::string text, float seconds = 8.0f);

    Ref<UiText> label;
    /// Real seconds before the strip hides itself.
    float secondsLeft = 8.0f;

  protected:
    void update() override;
};

}  // namespace platform
