/*
 * Builds the host's screens as one tree of UI objects and hands back refs to the parts that change
 * later. HostOverlay::build makes a root canvas, hangs each surface under it through the small
 * helpers, keeps the refs and finally switches the surfaces off, so that showing one means filling
 * in its texts and activating it. The buttons run copies of the operations given to build, so
 * unbind has to run before whatever those operations refer to goes away while the tree still
 * stands.
 */
#include "platform/host/host_overlay.h"

#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"

namespace platform {

namespace {

// The look of the host's screens, in canvas reference units (1280 × 720, y down).
const Vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 kVideoShade{0.02f, 0.02f, 0.05f, 0.92f};
const Vec4 kCard{0.96f, 0.96f, 0.98f, 1.0f};
const Vec4 kBannerColour{0.12f, 0.14f, 0.2f, 0.95f};
const Vec4 kToastColour{0.1f, 0.1f, 0.1f, 0.8f};
const Vec4 kInk{0.1f, 0.1f, 0.12f, 1.0f};
const Vec4 kWhite{1.0f};
const Vec4 kButtonColour{0.2f, 0.55f, 0.95f, 1.0f};
const Vec4 kCancelColour{0.6f, 0.62f, 0.66f, 1.0f};
const Vec4 kCloseColour{0.3f, 0.3f, 0.32f, 0.9f};
const Vec2 kBannerSize{728.0f, Canvas::kBannerStrip};
const Vec2 kCardSize{640.0f, 400.0f};
const Vec2 kPageSize{900.0f, 560.0f};
const Vec2 kDialogSize{560.0f, 300.0f};
const Vec2 kToastSize{520.0f, 56.0f};
// Upright windows are narrower than these: the banner, the page and the video's lines narrow too.
const Vec2 kBannerSizeUpright{680.0f, Canvas::kBannerStrip};
const Vec2 kPageSizeUpright{680.0f, 860.0f};
const Vec2 kVideoLineUpright{680.0f, 100.0f};
// Toast centre below the top edge. The lower part of the screen holds the buttons of the end
// panel and the popups; at the top, the middle lies between the corner controls, under the
// notice strip and above the messages of the round.
const float kToastDrop = 128.0f;
// Upright, the top of the window holds more of the game's controls and the message line: the
// toast sits lower, above the end panel.
const float kToastDropUpright = 370.0f;
const float kCloseSize = 56.0f;
const Vec2 kButtonSize{200.0f, 64.0f};

// Makes a child of `parent` with a rectangle of fixed size. The anchor is a fraction of the
// parent, y down, and `pos` shifts from there, so (0.5, 1) is the middle of the bottom edge. The
// pivot is the point of the rectangle that lands on that spot.
GameObject& rect(World& w, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                 Vec2 pivot = Vec2(0.5f)) {
    GameObject& g = w.create(name, &parent.transform());
    UiRect& r = g.add<UiRect>();
    UiRect::place(r, anchor, pos, size);
    r.pivot = pivot;
    return g;
}

GameObject& stretched(World& w, const char* name, GameObject& parent, Vec4 colour) {
    GameObject& g = w.create(name, &parent.transform());
    g.add<UiRect>().stretch();
    g.add<UiImage>(colour);  // takes presses: nothing under a host screen reacts
    return g;
}

/// On upright windows `g` lies where it does, `size` big; returns that placement.
UiPlacement& uprightSize(GameObject& g, Vec2 size) {
    // `g` must already have its UiRect, fully placed: anchors, pivot and position are copied as
    // they stand now, and a later change to them does not reach the upright placement. The caller
    // may adjust the returned copy, as the toast does to move its centre from 128 down to 370.
    UiRect& r = *g.get<UiRect>();
    r.upright = UiPlacement{r.anchorMin, r.anchorMax, r.pivot, size, r.position};
    return *r.upright;
}

UiText& label(World& w, GameObject& parent, const char* name, std::string text, float size,
              Vec4 colour, Vec2 anchor = Vec2(0.5f), Vec2 pos = Vec2(0.0f),
              Vec2 box = Vec2(560.0f, 60.0f)) {
    GameObject& g = rect(w, name, parent, anchor, pos, box);
    UiText& t = g.add<UiText>(std::move(text), size);
    t.color = colour;
    return t;
}

// Image and button share one object, so the whole coloured area is the target. The text is a child
// named "Label" with a box as big as the button; build finds the confirm button's text by that
// name, so the two must stay in step.
UiButton& button(World& w, GameObject& parent, const char* name, const char* text, Vec2 anchor,
                 Vec2 pos, Vec2 size, Vec4 colour, std::function<void()> onClick) {
    GameObject& g = rect(w, name, parent, anchor, pos, size);
    g.add<UiImage>(colour).cornerRadius = 10.0f;
    UiButton& b = g.add<UiButton>();
    b.onClick = std::move(onClick);
    label(w, g, "Label", text, 26.0f, kWhite, Vec2(0.5f), Vec2(0.0f), size);
    return b;
}

// Sits in the parent's top right corner. Its centre lies 56 * 0.75 = 42 units in from both edges
// and half its size is 28, so it covers 14 to 70 units from each edge; anything sharing the corner
// has to stay outside that.
UiButton& closeButton(World& w, GameObject& parent, std::function<void()> onClick) {
    return button(w, parent, "Close", "X", Vec2(1.0f, 0.0f),
                  Vec2(-kCloseSize * 0.75f, kCloseSize * 0.75f), Vec2(kCloseSize), kCloseColour,
                  std::move(onClick));
}

}  // namespace

// Positions are in bytes, and the separator takes 4 in UTF-8. For "广告 · Ad banner" `at` is 6: type
// 1 gets the first 6 bytes, "广告", and every other type the text from byte 10, "Ad banner". A text
// without the separator comes back whole for either language.
std::string HostOverlay::inLanguage(std::string_view both, int languageType) {
    constexpr std::string_view kSeparator = " · ";
    const std::size_t at = both.find(kSeparator);
    if (at == std::string_view::npos) return std::string(both);
    return std::string(languageType == 1 ? both.substr(0, at)
                                         : both.substr(at + kSeparator.size()));
}

HostOverlay HostOverlay::build(World& w, HostOverlayActions actions, int languageType) {
    const auto say = [languageType](std::string_view both) {
        return inLanguage(both, languageType);
    };
    HostOverlay o;
    GameObject& root = w.create(kRootName);
    // Surviving scene changes matters for input too: while the world is suspended, Input::uiHitAt
    // skips objects that do not survive, and the buttons here must still work then.
    root.keepAcrossScenes();
    auto& canvas = root.add<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    canvas.reserveBannerStrip = false;  // the banner itself lies in the strip
    o.root = root.ref();

    {  // a strip along the bottom edge
        // Anchor and pivot are both the middle of the bottom edge, so the strip stands on the
        // canvas's lower edge whatever its height.
        GameObject& g =
            rect(w, "Banner", root, Vec2(0.5f, 1.0f), Vec2(0.0f), kBannerSize, Vec2(0.5f, 1.0f));
        g.add<UiImage>(kBannerColour);
        uprightSize(g, kBannerSizeUpright);
        UiText& text = label(w, g, "Text", say("广告 · Ad banner"), 26.0f, kWhite, Vec2(0.5f),
                             Vec2(0.0f), kBannerSize);
        uprightSize(text.gameObject(), kBannerSizeUpright);
        o.banner = g.ref();
    }
    {  // placed by each request
        GameObject& g =
            rect(w, "Native", root, Vec2(0.0f), Vec2(0.0f), Vec2(300.0f, 90.0f), Vec2(0.0f));
        g.add<UiImage>(kBannerColour);
        label(w, g, "Text", say("原生广告 · Native ad"), 22.0f, kWhite);
        o.native = g.ref();
        // The rectangle gets a ref of its own because it is what a request changes. With anchor
        // and pivot both at the top left, its position is simply the offset of its corner from the
        // canvas's corner.
        o.nativeRect = g.get<UiRect>()->ref<UiRect>();
    }
    {
        GameObject& g = stretched(w, "Interstitial", root, kShade);
        GameObject& card = rect(w, "Card", g, Vec2(0.5f), Vec2(0.0f), kCardSize);
        card.add<UiImage>(kCard).cornerRadius = 16.0f;
        label(w, card, "Title", say("广告 · Advertisement"), 36.0f, kInk, Vec2(0.5f, 0.3f));
        label(w, card, "Body", say("插屏广告 · Interstitial ad"), 26.0f, kInk, Vec2(0.5f, 0.6f));
        o.interstitialClose = closeButton(w, card, actions.closeInterstitial).ref<UiButton>();
        o.interstitial = g.ref();
    }
    {
        GameObject& g = stretched(w, "Video", root, kVideoShade);
        UiText& title = label(w, g, "Title", "", 40.0f, kWhite, Vec2(0.5f, 0.4f), Vec2(0.0f),
                              Vec2(900.0f, 60.0f));
        uprightSize(title.gameObject(), kVideoLineUpright);
        o.videoTitle = title.ref<UiText>();
        UiText& countdown = label(w, g, "Countdown", "", 30.0f, kWhite, Vec2(0.5f, 0.55f),
                                  Vec2(0.0f), Vec2(900.0f, 60.0f));
        uprightSize(countdown.gameObject(), kVideoLineUpright);
        o.videoCountdown = countdown.ref<UiText>();
        o.videoClose = closeButton(w, g, actions.closeVideo).ref<UiButton>();
        o.video = g.ref();
    }
    {  // never takes presses: the game goes on under a toast
        GameObject& g =
            rect(w, "Toast", root, Vec2(0.5f, 0.0f), Vec2(0.0f, kToastDrop), kToastSize);
        uprightSize(g, kToastSize).position = Vec2(0.0f, kToastDropUpright);
        UiImage& bg = g.add<UiImage>(kToastColour);
        // Half of the height, 28 units, turns both ends into half circles.
        bg.cornerRadius = kToastSize.y * 0.5f;
        // Input goes by this flag when it looks for what a press hits; left on, the background
        // would swallow presses meant for the game beneath.
        bg.raycastTarget = false;
        o.toastText = label(w, g, "Text", "", 26.0f, kWhite, Vec2(0.5f), Vec2(0.0f), kToastSize)
                          .ref<UiText>();
        o.toast = g.ref();
    }
    {
        GameObject& g = stretched(w, "Page", root, kShade);
        GameObject& panel = rect(w, "Panel", g, Vec2(0.5f), Vec2(0.0f), kPageSize);
        panel.add<UiImage>(kCard).cornerRadius = 16.0f;
        uprightSize(panel, kPageSizeUpright);
        UiText& title = label(w, panel, "Title", "", 36.0f, kInk, Vec2(0.5f, 0.12f), Vec2(0.0f),
                              Vec2(760.0f, 60.0f));
        // 680 - 140 = 540 units wide, which leaves 70 on either side of the centred title: exactly
        // the reach of the close button. The wide layout keeps the same margin with 900 - 760.
        uprightSize(title.gameObject(), Vec2(kPageSizeUpright.x - 140.0f, 100.0f));
        o.pageTitle = title.ref<UiText>();
        UiText& body = label(w, panel, "Body", "", 24.0f, kInk, Vec2(0.5f, 0.55f), Vec2(0.0f),
                             Vec2(800.0f, 380.0f));
        // 620 by 600 units. Centred at 0.55 * 860 = 473, the body runs from 173 to 773 and so
        // starts below the title, which ends near 153.
        uprightSize(body.gameObject(), kPageSizeUpright - Vec2(60.0f, 260.0f));
        body.align = TextAlign::Left;
        o.pageBody = body.ref<UiText>();
        o.pageClose = closeButton(w, panel, actions.closePage).ref<UiButton>();
        o.page = g.ref();
    }
    {
        GameObject& g = stretched(w, "Dialog", root, kShade);
        GameObject& card = rect(w, "Card", g, Vec2(0.5f), Vec2(0.0f), kDialogSize);
        card.add<UiImage>(kCard).cornerRadius = 16.0f;
        o.dialogTitle = label(w, card, "Title", "", 32.0f, kInk, Vec2(0.5f, 0.2f)).ref<UiText>();
        o.dialogBody = label(w, card, "Body", "", 24.0f, kInk, Vec2(0.5f, 0.45f)).ref<UiText>();
        // The two buttons mirror each other: centres at 0.28 and 0.72 of the 560 wide card are
        // about 157 and 403, so with 200 units each they leave a gap of some 46 between them.
        UiButton& confirm = button(w, card, "Confirm", "", Vec2(0.72f, 0.78f), Vec2(0.0f),
                                   kButtonSize, kButtonColour, actions.confirmDialog);
        o.dialogConfirm = confirm.ref<UiButton>();
        o.dialogConfirmLabel =
            confirm.gameObject().findChild("Label")->get<UiText>()->ref<UiText>();
        // The temporary string behind c_str() lives until the end of this whole statement, and
        // button copies the text into its label before that.
        o.dialogCancel = button(w, card, "Cancel", say("取消 · Cancel").c_str(), Vec2(0.28f, 0.78f),
                                Vec2(0.0f), kButtonSize, kCancelColour, actions.cancelDialog)
                             .ref<UiButton>();
        o.dialog = g.ref();
    }
    // Hiding comes last, once the tree is complete and the refs are set. A new surface has to join
    // this list to start hidden like the others.
    for (GameObject* g : {o.banner.get(), o.native.get(), o.interstitial.get(), o.video.get(),
                          o.toast.get(), o.page.get(), o.dialog.get()})
        g->setActive(false);
    return o;
}

// The list holds copies of the refs, but they lead to the same buttons. A ref whose button is
// already destroyed gives null and is skipped, so this also works after the tree is gone.
void HostOverlay::unbind() {
    for (const Ref<UiButton>& b :
         {interstitialClose, videoClose, pageClose, dialogConfirm, dialogCancel})
        if (UiButton* p = b.get()) p->onClick = nullptr;
}

}  // namespace platform
