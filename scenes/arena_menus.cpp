// The arena's in-round menus at 1280 × 720 (y down): the pause button in the top right corner,
// the start and kill popups on the right edge (clear of the joystick's two thirds), the pause
// panel over the whole screen, and the coin offer, which the pause panel opens.
#include <string>

#include "game/common/settings_keys.h"
#include "game/menus/menu_control.h"
#include "game/menus/moin_coin_control.h"
#include "platform/storage/settings_store.h"
#include "scenes/arena_templates.h"
#include "scenes/coin_offer.h"
#include "scenes/ui_sheet.h"

namespace scenes {

using namespace platform;

namespace {

// --- design values ------------------------------------------------------------------------------
const Vec4 kPauseFace{1.0f, 1.0f, 1.0f, 0.35f};
// Half the 64-unit size around (1236, 44) leaves the button 12 units from both the right and the
// top edge of the 1280-wide reference.
const Vec2 kPauseButtonCentre{1236.0f, 44.0f};
const Vec2 kPauseButtonSize{64.0f, 64.0f};

// At 180 high and centred on y = 345 the popup spans 255 to 435, while the message line spans 170
// to 250, so only 5 units separate them.
const Vec2 kPopupCentre{1040.0f, 345.0f};  // below the message line
const Vec2 kPopupSize{440.0f, 180.0f};
// Upright (720 × 1280 reference): under the player's creature, which stands in the middle.
const Vec2 kPopupCentreUpright{360.0f, 900.0f};
const Vec4 kPopupColor{0.08f, 0.1f, 0.18f, 0.85f};
const Vec4 kPopupTitleColor{1.0f, 0.84f, 0.25f, 1.0f};
const Vec4 kPopupCloseFace{0.3f, 0.72f, 0.32f, 1.0f};

// Wording of one popup. `close` is the caption of its button; the button's object name is the same
// for every popup.
struct Popup {
    const char* name;
    const char* title;
    const char* text;
    const char* close;
};
const Popup kStartPopup{"StartPopup", "EAT AND GROW", "Eat the small ones, flee the big ones!",
                        "GO!"};
const Popup kKillPopup1{"KillPopup1", "10 LEFT!", "Only ten creatures are still alive.", "OK"};
const Popup kKillPopup2{"KillPopup2", "4 LEFT!", "Four left: the win is close!", "OK"};

const Vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};
const Vec4 kCardColor{0.1f, 0.12f, 0.2f, 0.96f};
const Vec2 kCardSize{520.0f, 460.0f};
const Vec4 kGoldColor{1.0f, 0.84f, 0.25f, 1.0f};
const Vec4 kResumeFace{0.3f, 0.72f, 0.32f, 1.0f};
const Vec4 kRestartFace{0.28f, 0.5f, 0.85f, 1.0f};
const Vec4 kHomeFace{0.95f, 0.55f, 0.2f, 1.0f};
const Vec4 kCoinsFace{0.95f, 0.62f, 0.1f, 1.0f};
const Vec2 kMenuButtonSize{320.0f, 70.0f};

/// Shows the stored gold whenever its panel opens; rewards write it themselves.
class GoldLabel : public Component {
  protected:
    // Reads the store afresh at each opening. With no store the label keeps the text it already
    // has, "0" from the build.
    void onEnable() override {
        auto* text = gameObject().get<UiText>();
        const auto* store = world().service<SettingsStore>();
        if (text && store) text->text = std::to_string(store->getInt(keys::kGold));
    }
};

/// Hides another object while its own object is shown: the message line under the pause panel.
class HidesWhileShown : public Component {
  public:
    Ref<GameObject> target;

  protected:
    void onEnable() override {
        if (GameObject* g = target.get()) g->setActive(false);
    }
    // The target's earlier state is not remembered: it is switched on whatever it was before, so
    // this suits an object that is normally shown.
    void onDisable() override {
        if (GameObject* g = target.get()) g->setActive(true);
    }
};

// Positions inside are measured from the popup's own top left corner, so x = 220 is the middle of
// its 440 width and holds for the upright placement too.
GameObject& buildPopup(World& w, GameObject& ui, const Popup& p) {
    GameObject& popup = ui::panel(w, p.name, ui, kPopupCentre, kPopupSize, kPopupColor, 16.0f);
    ui::upright(popup, kPopupCentreUpright, kPopupSize);
    ui::text(w, "Title", popup, {220.0f, 38.0f}, {400.0f, 44.0f}, p.title, 36.0f, kPopupTitleColor)
        .outline = true;
    ui::text(w, "Text", popup, {220.0f, 88.0f}, {420.0f, 32.0f}, p.text, 20.0f);
    // The press comes long after this function has returned, so the handler keeps a Ref and checks
    // it instead of holding the popup's address.
    const Ref<GameObject> self = popup.ref();
    ui::button(w, kPopupCloseButton, popup, {220.0f, 140.0f}, {160.0f, 52.0f}, kPopupCloseFace,
               p.close, 26.0f)
        .onClick = [self] {
        if (GameObject* g = self.get()) g->setActive(false);
    };
    popup.setActive(false);
    return popup;
}

// The gold label and the coin button go back through the last two parameters, because the coin
// offer needs the label and the button needs the offer, which is built afterwards. The button has
// no handler until the caller sets one.
GameObject& buildPausePanel(World& w, GameObject& canvas, const Ref<MenuControl>& control,
                            Ref<UiText>& goldLabel, UiButton*& coinsButton) {
    // The shade takes every press: nothing steers while the game is paused.
    GameObject& pause = ui::node(w, "PausePanel", canvas, {640.0f, 360.0f}, {1280.0f, 720.0f});
    pause.add<UiImage>(kShade);
    GameObject& card = ui::panel(w, "Card", pause, {640.0f, 360.0f}, kCardSize, kCardColor, 20.0f);
    ui::text(w, "Title", card, {260.0f, 55.0f}, {480.0f, 64.0f}, "PAUSED", 52.0f).outline = true;

    // The gold row on the 520-wide card: icon from x = 88 to 132, number from 135 to 285, button
    // from 300 to 480.
    GameObject& icon = ui::node(w, "goldIcon", card, {110.0f, 130.0f}, {44.0f, 44.0f});
    auto& iconImage = icon.add<UiImage>();
    iconImage.sprite = roundIcon("gold", kGoldColor, 44);
    iconImage.raycastTarget = false;
    UiText& gold =
        ui::text(w, "t_gold", card, {210.0f, 130.0f}, {150.0f, 48.0f}, "0", 36.0f, kGoldColor);
    // Left alignment keeps the number beside the icon as it gains digits.
    gold.align = TextAlign::Left;
    gold.gameObject().add<GoldLabel>();
    goldLabel = gold.ref<UiText>();
    coinsButton = &ui::button(w, "MoreCoinButton", card, {390.0f, 130.0f}, {180.0f, 56.0f},
                              kCoinsFace, "+ GOLD", 28.0f);

    struct Entry {
        const char* name;
        const char* caption;
        float y;
        Vec4 face;
        void (MenuControl::*op)();
    };
    // Rows are 85 apart and buttons 70 high, leaving gaps of 15; the last one ends at 430 of the
    // card's 460.
    const Entry entries[] = {
        {"ResumeButton", "RESUME", 225.0f, kResumeFace, &MenuControl::Resume},
        {"RestartButton", "RESTART", 310.0f, kRestartFace, &MenuControl::Restart},
        {"HomeButton", "HOME", 395.0f, kHomeFace, &MenuControl::Home}};
    // `op` is copied into each handler because `entries` is local and gone by the time a button is
    // pressed.
    for (const Entry& e : entries)
        ui::button(w, e.name, card, {260.0f, e.y}, kMenuButtonSize, e.face, e.caption, 32.0f)
            .onClick = [control, op = e.op] {
            if (MenuControl* m = control.get()) (m->*op)();
        };
    // The message line must already be a direct part of the canvas here; if it is not found, the
    // panel simply works without hiding it.
    if (GameObject* info = canvas.findChild("InfoText"))
        pause.add<HidesWhileShown>().target = info->ref();
    pause.setActive(false);
    return pause;
}

}  // namespace

// The popups and the pause button go under `ui` and vanish with it, while the pause panel goes
// under `canvas` and does not depend on it.
void buildArenaMenus(World& w, GameObject& canvas, GameObject& ui, Ref<UiText> leftNum) {
    auto& control = ui.add<MenuControl>();
    const Ref<MenuControl> self = control.ref<MenuControl>();
    control.LeftNum = std::move(leftNum);
    control.StartPopup = buildPopup(w, ui, kStartPopup).ref();
    control.KillPopup1 = buildPopup(w, ui, kKillPopup1).ref();
    control.KillPopup2 = buildPopup(w, ui, kKillPopup2).ref();
    // The caption is empty because two bars form the sign: centred at x = 23 and 41 and 10 wide,
    // they leave a gap of 8.
    UiButton& pauseButton = ui::button(w, "PauseButton", ui, kPauseButtonCentre, kPauseButtonSize,
                                       kPauseFace, "", 34.0f);
    pauseButton.onClick = [self] {
        if (MenuControl* m = self.get()) m->OpenPausePanel();
    };
    // The pause sign: two upright bars, the same in every language.
    for (float x : {kPauseButtonSize.x * 0.5f - 9.0f, kPauseButtonSize.x * 0.5f + 9.0f})
        ui::panel(w, "PauseBar", pauseButton.gameObject(), {x, kPauseButtonSize.y * 0.5f},
                  {10.0f, 30.0f}, Vec4(1.0f), 3.0f);

    Ref<UiText> goldLabel;
    UiButton* coinsButton = nullptr;
    // This call fills both `goldLabel` and `coinsButton`, so it has to come before the offer is
    // built and before the button is dereferenced.
    control.PausePanel = buildPausePanel(w, canvas, self, goldLabel, coinsButton).ref();
    const Ref<MoinCoinControl> offer = buildCoinOffer(w, canvas, goldLabel).ref<MoinCoinControl>();
    coinsButton->onClick = [offer] {
        if (MoinCoinControl* m = offer.get()) m->OpenMoreCoin();
    };
}

}  // namespace scenes
