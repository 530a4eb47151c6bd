// The coin offer, centred on a 1280 × 720 screen (y down).
#include "scenes/coin_offer.h"

#include <string>

#include "game/menus/moin_coin_control.h"
#include "scenes/arena_templates.h"
#include "scenes/ui_sheet.h"

namespace scenes {

using namespace platform;

namespace {

const Vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 kCardColor{0.1f, 0.12f, 0.2f, 0.96f};
const Vec4 kGoldColor{1.0f, 0.84f, 0.25f, 1.0f};
const Vec4 kVideoFace{0.95f, 0.62f, 0.1f, 1.0f};
const Vec4 kCloseFace{0.45f, 0.45f, 0.5f, 1.0f};
const Vec2 kCardCentre{640.0f, 360.0f};
// The card's children are placed from its top-left corner by their own centres, so x = 290 is the
// middle of this 580 width; a new size means moving them too.
const Vec2 kCardSize{580.0f, 340.0f};
const char* const kTitle = "FREE GOLD";
// Only the label uses this text, so changing the number here changes the words shown and nothing
// else.
const char* const kOfferText = "Watch a video to get 4000 gold";
const char* const kVideoCaption = "WATCH VIDEO";
const char* const kCloseCaption = "CLOSE";

}  // namespace

MoinCoinControl& buildCoinOffer(World& w, GameObject& parent, Ref<UiText> gold) {
    // The shade takes every press, so nothing behind the offer reacts while it is open.
    GameObject& offer = ui::node(w, kCoinOfferName, parent, {640.0f, 360.0f}, {1280.0f, 720.0f});
    offer.add<UiImage>(kShade);
    auto& control = offer.add<MoinCoinControl>();
    control.gold = std::move(gold);

    GameObject& card = ui::panel(w, "Card", offer, kCardCentre, kCardSize, kCardColor, 20.0f);
    ui::text(w, "Title", card, {290.0f, 55.0f}, {520.0f, 60.0f}, kTitle, 46.0f, kGoldColor)
        .outline = true;
    GameObject& icon = ui::node(w, "goldIcon", card, {290.0f, 130.0f}, {64.0f, 64.0f});
    auto& iconImage = icon.add<UiImage>();
    iconImage.sprite = roundIcon("gold", kGoldColor, 64);
    // The icon is decoration, so it is kept from catching presses.
    iconImage.raycastTarget = false;
    ui::text(w, "Offer", card, {290.0f, 195.0f}, {540.0f, 40.0f}, kOfferText, 28.0f);

    // The button handlers hold this reference rather than a raw pointer and test it at each press,
    // so a press after the control is gone does nothing.
    const Ref<MoinCoinControl> self = control.ref<MoinCoinControl>();
    // With centre 180 and width 260 this button spans x 50 to 310; the close button starts at 330,
    // which leaves a gap of 20.
    ui::button(w, kCoinOfferVideoButton, card, {180.0f, 275.0f}, {260.0f, 70.0f}, kVideoFace,
               kVideoCaption, 28.0f)
        .onClick = [self] {
        if (MoinCoinControl* m = self.get()) m->AddMoreCoinVideo();
    };
    ui::button(w, kCoinOfferCloseButton, card, {420.0f, 275.0f}, {180.0f, 70.0f}, kCloseFace,
               kCloseCaption, 28.0f)
        .onClick = [self] {
        // Closing only switches the panel off; its objects stay, so the same offer can be shown
        // again.
        if (MoinCoinControl* m = self.get()) m->gameObject().setActive(false);
    };
    offer.setActive(false);
    return control;
}

}  // namespace scenes
