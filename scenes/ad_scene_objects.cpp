// The ad manager's and language manager's objects, and the menu's ad and host-page objects.
#include "scenes/ad_scene_objects.h"

#include "game/services/ads/ad_manager.h"
#include "game/services/ads/adgg_type.h"
#include "game/services/ads/chinese_show.h"
#include "game/services/ads/guoneishow.h"
#include "game/services/ads/loading_enable.h"
#include "game/services/ads/more_script.h"
#include "game/services/ads/native_selfad.h"
#include "game/services/ads/vivo_script.h"
#include "game/services/ads/yszc_scripte.h"
#include "game/services/language/language_manager.h"
#include "scenes/ui_sheet.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Vec2;
using platform::Vec4;
using platform::World;

// --- design values ------------------------------------------------------------------------------
constexpr gnhw kMarket = gnhw::EN;   // the desktop's --market replaces it
constexpr int kAdCanvasOrder = 100;  // over every game screen
const Vec4 kSplash{0.98f, 0.96f, 0.9f, 1.0f};
const Vec4 kSplashText{0.55f, 0.12f, 0.1f, 1.0f};
const char* const kSplashTitle = "生物竞技场";
const char* const kSplashNotice = "抵制不良游戏，拒绝盗版游戏。适度游戏益脑，沉迷游戏伤身。";
const char* const kPlaceholders[] = {"native",    "nativeImg",   "InsertTest",      "bannerTest",
                                     "videoTest", "InsertVideo", "gameCenterDialog"};
const Vec2 kBannerSize{640.0f, 100.0f};

// Menu: the ad card bottom left, host pages top right under the gold, the game centre top left
// under the nickname.
const Vec2 kAdCentre{170.0f, 520.0f};  // bottom left, clear of the banner and the buttons
const Vec2 kAdSize{300.0f, 170.0f};
const Vec2 kAdCentreUpright{360.0f, 1000.0f};  // upright: over the play and merge buttons
const char* const kAdPlacement = "menu";
const Vec4 kAdFace{0.18f, 0.2f, 0.26f, 0.92f};
const char* const kBadgeCaption = "AD";
const Vec4 kBadgeGrey{0.35f, 0.42f, 0.5f, 1.0f};
const Vec4 kBadgeFrame{0.85f, 0.88f, 0.92f, 1.0f};
const Vec4 kPageFace{0.2f, 0.45f, 0.75f, 1.0f};
const Vec4 kCentreFace{0.55f, 0.3f, 0.8f, 1.0f};
const Vec4 kLayerShade{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 kLayerPanel{0.16f, 0.18f, 0.24f, 0.97f};
const Vec4 kCoverColour{0.13f, 0.42f, 0.27f, 1.0f};
const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

/// A button of `size` whose face is its child "Face" (so that its state sprites can be swapped)
/// and whose caption is "Text".
platform::UiButton& faceButton(World& w, const std::string& name, GameObject& parent, Vec2 centre,
                               Vec2 size, Vec4 face, const std::string& caption, float fontSize) {
    GameObject& g = ui::node(w, name, parent, centre, size);
    auto& b = g.add<platform::UiButton>();
    GameObject& faceObject = ui::group(w, "Face", g);
    faceObject.add<platform::UiImage>(face).cornerRadius = 14.0f;
    ui::group(w, "Text", g).add<platform::UiText>(caption, fontSize).outline = true;
    return b;
}

void buildAdCard(World& w, GameObject& canvas) {
    GameObject& card = ui::node(w, "NativeAd", canvas, kAdCentre, kAdSize);
    ui::upright(card, kAdCentreUpright, kAdSize);
    card.add<ADGGType>();
    auto& ad = card.add<Native_Selfad>();
    ad.id = kAdPlacement;
    ad.isDelay = true;

    GameObject& bg = ui::group(w, "bg", card);
    auto& picture = bg.add<platform::UiImage>(kAdFace);
    picture.cornerRadius = 12.0f;
    auto& click = bg.add<platform::UiButton>();
    GameObject& logo = ui::node(w, "logo", bg, {40, 40}, {56, 56});
    auto& logoImage = logo.add<platform::UiImage>(kWhite);
    auto& caption = ui::text(w, "adtext", bg, {150, 148}, {280, 36}, "", 24);
    caption.outline = true;
    GameObject& badge = ui::node(w, "badge", bg, {266, 20}, {56, 28});
    badge.add<platform::UiImage>().sprite = tagSprite("ad_badge", 64, 32, kBadgeGrey, kBadgeFrame);
    // The card is an ad and says so, in either market's tag colours.
    ui::text(w, "badgeText", badge, {28, 14}, {56, 28}, kBadgeCaption, 18).outline = true;
    auto& next = ui::button(w, "NextAd", bg, {266, 148}, {52, 36}, kBadgeGrey, ">", 26);

    ad.bg = picture.ref<platform::UiImage>();
    ad.logo = logoImage.ref<platform::UiImage>();
    ad.adtext = caption.ref<platform::UiText>();
    auto adRef = ad.ref<Native_Selfad>();
    click.onClick = [adRef] {
        if (auto* a = adRef.get()) a->onAdClick();
    };
    next.onClick = [adRef] {
        if (auto* a = adRef.get()) a->flushAd();
    };
}

void buildGameCentre(World& w, GameObject& canvas) {
    // The phone maker's game centre only exists on domestic phones.
    GameObject& root = ui::group(w, "GameCentre", canvas);
    root.get<platform::UiRect>()->fullWindow = true;  // its layer dims the whole window
    root.add<Chinese_show>().chinaShow = showType::chinese_show;
    auto& vivo = root.add<VivoScript>();

    auto& entry = faceButton(w, "GameCentreButton", root, {130, 160}, {200, 80}, kCentreFace,
                             "Daily reward", 26);
    entry.pressedSprite = tagSprite("btn_gamecenter", 200, 80, kCentreFace * 0.7f, kWhite);

    GameObject& layer = ui::panel(w, "GameCentreLayer", root, {640, 360}, {1280, 720}, kLayerShade);
    layer.get<platform::UiImage>()->raycastTarget = true;  // blocks the menu under it
    ui::panel(w, "Panel", layer, {640, 360}, {560, 320}, kLayerPanel, 20);
    ui::text(w, "Title", layer, {640, 260}, {500, 60}, "Game centre", 44).outline = true;
    auto& enter = faceButton(w, "EnterButton", layer, {640, 370}, {360, 80}, kCentreFace,
                             "Enter the game centre", 28);
    auto& close =
        ui::button(w, "CloseButton", layer, {640, 465}, {200, 60}, kBadgeGrey, "CLOSE", 26);
    layer.setActive(false);

    vivo.btn1 = entry.gameObject().ref();
    vivo.btn2 = enter.gameObject().ref();
    vivo.gamecenterLayer = layer.ref();
    auto vivoRef = vivo.ref<VivoScript>();
    entry.onClick = [vivoRef] {
        if (auto* v = vivoRef.get()) v->clickbtn();
    };
    enter.onClick = [vivoRef, layerRef = layer.ref()] {
        if (auto* v = vivoRef.get()) v->open();
        if (auto* l = layerRef.get()) l->setActive(false);
    };
    close.onClick = [layerRef = layer.ref()] {
        if (auto* l = layerRef.get()) l->setActive(false);
    };
}

guoneishow& buildHostPages(World& w, GameObject& canvas) {
    GameObject& pages = ui::group(w, "HostPages", canvas);
    auto& domesticOnly = pages.add<guoneishow>();

    auto& more =
        faceButton(w, "MoreButton", pages, {1150, 130}, {200, 56}, kPageFace, "More games", 24);
    auto& moreScript = more.gameObject().add<MoreScript>();
    more.pressedSprite = tagSprite("btn_page", 200, 80, kPageFace * 0.7f, kWhite);
    auto& privacy = faceButton(w, "PrivacyButton", pages, {1150, 196}, {200, 56}, kPageFace,
                               "Privacy policy", 24);
    auto& privacyScript = privacy.gameObject().add<YszcScripte>();
    privacy.pressedSprite = tagSprite("btn_page", 200, 80, kPageFace * 0.7f, kWhite);
    more.onClick = [r = moreScript.ref<MoreScript>()] {
        if (auto* m = r.get()) m->clickMore();
    };
    privacy.onClick = [r = privacyScript.ref<YszcScripte>()] {
        if (auto* p = r.get()) p->clickMore();
    };
    return domesticOnly;
}

}  // namespace

GameObject& buildAdManagerObject(World& w) {
    auto scope = w.constructing();
    GameObject& root = w.create("ADManager");
    auto& manager = root.add<ADManager>();
    manager.Locale_area = kMarket;

    GameObject& canvas = ui::canvas(w, "Canvas_AD");
    canvas.transform().setParent(&root.transform());
    canvas.get<platform::Canvas>()->sortingOrder = kAdCanvasOrder;
    // The splash logo: shown for a moment at launch in domestic mode.
    GameObject& splash = ui::panel(w, "Image", canvas, {640, 360}, {1280, 720}, kSplash);
    splash.get<platform::UiImage>()->raycastTarget = true;
    auto& title =
        ui::text(w, "Title", splash, {640, 300}, {900, 110}, kSplashTitle, 96, kSplashText);
    ui::upright(title.gameObject(), {360, 560}, {680, 110});
    // Upright, the notice takes two lines.
    auto& notice =
        ui::text(w, "Notice", splash, {640, 590}, {1200, 40}, kSplashNotice, 24, kSplashText);
    ui::upright(notice.gameObject(), {360, 1100}, {680, 70});
    splash.setActive(false);
    // Where the host's own ads go; the host draws them, the game only places them.
    GameObject& placeholders = ui::group(w, "ADTest", canvas);
    for (const char* name : kPlaceholders) {
        GameObject& p = w.create(name, &placeholders.transform());
        platform::UiRect::place(p.add<platform::UiRect>(), Vec2(0.5f, 1.0f), Vec2(0.0f),
                                kBannerSize);
    }
    return root;
}

GameObject& buildLanguageManagerObject(World& w) {
    fileChineseSprites();
    auto scope = w.constructing();
    GameObject& root = w.create(kLanguageManagerName);
    auto& language = root.add<LanguageManager>();
    language.isChinese = false;  // our screens are authored in English
    language.font = kTranslatedFont;
    return root;
}

void buildMenuAdObjects(World& w, GameObject& menuRoot, GameObject& canvas) {
    buildAdCard(w, menuRoot);
    buildGameCentre(w, menuRoot);
    guoneishow& pages = buildHostPages(w, menuRoot);
    // The loading cover of the domestic build's first menu, over the menu's own controls.
    GameObject& cover = ui::panel(w, "LoadingCover", canvas, {640, 360}, {1280, 720}, kCoverColour);
    cover.get<platform::UiImage>()->raycastTarget = true;
    ui::text(w, "Loading", cover, {640, 360}, {600, 60}, "Loading...", 40);
    cover.add<loadingEnable>();
    cover.setActive(false);
    pages.loading = cover.ref();
}

}  // namespace scenes
