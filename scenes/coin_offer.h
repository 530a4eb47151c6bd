#pragma once
// The coin offer panel ("MoreCoinPanel"): a dimmed screen with a card that offers gold for a
// watched rewarded video. Built switched off; its `MoinCoinControl` opens it.

#include "platform/core/world.h"
#include "platform/ui/ui_text.h"

class MoinCoinControl;

namespace scenes {

inline constexpr const char* kCoinOfferName = "MoreCoinPanel";
inline constexpr const char* kCoinOfferVideoButton = "WatchVideoButton";
inline constexpr const char* kCoinOfferCloseButton = "CloseButton";

/// Builds the offer as the last child of `parent` (a full-screen element or the canvas), so that
/// it draws over its siblings. `gold` is the label that shows the new total after the reward.
MoinCoinControl& buildCoinOffer(platform::World& w, platform::GameObject& parent,
                                platform::Ref<platform::UiText> gold);

}  // namespace scenes
