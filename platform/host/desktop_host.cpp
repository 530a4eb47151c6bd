/*
 * Looks up each Java call in a table by name, target and signature, and runs the matching handler.
 * Handlers change this object's state fields first and foremost and mirror them on the overlay,
 * which can be rebuilt from those fields when its screens are gone. Outcomes reach the game later,
 * from the frame's timers or from the player's buttons, as notices through the bridge.
 * Interstitials and videos also report that they cover the game; pages, dialogs and toasts do not.
 * The host's own ad pictures are drawn on request by a loopback server that the frame polls.
 */
#include "platform/host/desktop_host.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/host/ad_pictures.h"

namespace platform {

namespace {

constexpr const char* kTag = "Host";

// The host's own self-rendered ads: picture sizes in pixels.
constexpr int kAdLogoSide = 96;
constexpr int kAdImageWidth = 480;
constexpr int kAdImageHeight = 270;

/// Serves "/logo/N.png", "/img/N.jpg" and "/icon/N.png" as generated pictures.
LoopbackServer::Response servePicture(const std::string& path) {
    LoopbackServer::Response r;
    // The search starts at 1 to pass the leading slash. For "/logo/12.png" the slash is at 5 and
    // the dot at 8, which gives kind "logo", number 12 and ending ".png".
    const std::size_t slash = path.find('/', 1);
    const std::size_t dot = path.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) {
        r.status = 404;
        return r;
    }
    const std::string kind = path.substr(1, slash - 1);
    const std::string ending = path.substr(dot);
    int number = 0;
    for (char c : path.substr(slash + 1, dot - slash - 1)) {
        // The limit is tested before the next digit is added, so the number can reach 1000009 at
        // most and the int cannot overflow. A name without digits, as in "/img/.jpg", counts as 0.
        if (c < '0' || c > '9' || number > 100000) {
            r.status = 404;
            return r;
        }
        number = number * 10 + (c - '0');
    }
    const bool logo = kind == "logo" || kind == "icon";
    if ((!logo && kind != "img") || (ending != ".png" && ending != ".jpg")) {
        r.status = 404;
        return r;
    }
    // The shift by 7 gives an ad's logo other colours than its image: image 1 starts at hue 0.5,
    // logo 1 is drawn as number 8 and starts at 0.09. Logo and icon of the same number are the
    // same picture.
    const Texture t = logo ? drawAdPicture(number + 7, kAdLogoSide, kAdLogoSide)
                           : drawAdPicture(number, kAdImageWidth, kAdImageHeight);
    // The ending alone picks the format, whatever the kind: "/img/3.png" is served as PNG.
    const bool png = ending == ".png";
    r.body = encodePicture(t, png ? PictureFormat::Png : PictureFormat::Jpeg);
    r.contentType = png ? "image/png" : "image/jpeg";
    if (r.body.empty()) r.status = 500;
    return r;
}

// The kind of args[i] is settled by the signature check in call(), which runs before a handler
// does. With another kind std::get would throw, so a handler may read only what its table rows
// declare.
const std::string& text(const JavaArgs& args, std::size_t i) {
    return std::get<std::string>(args[i]);
}
int number(const JavaArgs& args, std::size_t i) {
    return std::get<int>(args[i]);
}

}  // namespace

// The host's method table. A handler listed under several names must cope with each row's
// arguments: showInsert serves rows with none, a string and an int, and so reads none. Names are
// unique, which lets call() stop at the first match.
const std::vector<DesktopHost::Method>& DesktopHost::methods() {
    using T = JavaTarget;
    static const std::vector<Method> table = {
        {"getGGtype", T::ActivityInstance, "()I", &DesktopHost::getGGtype},
        {"getLanguageType", T::ActivityInstance, "()I", &DesktopHost::getLanguageType},
        {"showBanner", T::StaticMethod, "()V", &DesktopHost::showBanner},
        {"hideBanner", T::StaticMethod, "()V", &DesktopHost::hideBanner},
        {"showInsert", T::StaticMethod, "()V", &DesktopHost::showInsert},
        {"showInsertId", T::StaticMethod, "(Ljava/lang/String;)V", &DesktopHost::showInsert},
        {"showInsertSzie", T::StaticMethod, "(I)V", &DesktopHost::showInsert},
        {"FullScreenVideo", T::StaticMethod, "()V", &DesktopHost::fullScreenVideo},
        {"showVideo", T::StaticMethod, "()V", &DesktopHost::showVideo},
        {"showNative", T::StaticMethod, "(III)V", &DesktopHost::showNative},
        {"hideNative", T::StaticMethod, "()V", &DesktopHost::hideNative},
        {"showNativeImage_self", T::StaticMethod, "()V", &DesktopHost::showNativeImage},
        {"showNativeImage_selfId", T::StaticMethod, "(Ljava/lang/String;)V",
         &DesktopHost::showNativeImage},
        {"nativeImageBtnClicked_self", T::StaticMethod, "()V", &DesktopHost::nativeImageBtnClicked},
        {"enterVivoGameCenter", T::StaticMethod, "()V", &DesktopHost::enterGameCentre},
        {"androidToast", T::StaticMethod, "(Ljava/lang/String;)V", &DesktopHost::androidToast},
        {"more", T::StaticMethod, "()V", &DesktopHost::more},
        {"yszc", T::StaticMethod, "()V", &DesktopHost::yszc},
        {"slts", T::StaticMethod, "(ILjava/lang/String;)V", &DesktopHost::slts},
        {"onEvent", T::StaticMethod, "(Ljava/lang/String;)V", &DesktopHost::onEvent},
        {"exitGame", T::StaticMethod, "()V", &DesktopHost::exitGame},
    };
    return table;
}

HostFactory DesktopHost::factory() {
    return [](World& world, JavaBridge& bridge, const HostOptions& options) {
        return std::make_unique<DesktopHost>(world, bridge, options);
    };
}

// The options are the host's own copy and are read when a handler needs them, so a change made
// through options() counts for later calls, such as the length of the next video.
DesktopHost::DesktopHost(World& world, JavaBridge& bridge, HostOptions options)
    : world_(world), bridge_(bridge), options_(std::move(options)) {}

// Engine destroys its world before its host, so world_ may already be gone here and must not be
// used.
DesktopHost::~DesktopHost() {
    overlay_.unbind();
}

// Runs the handler for a call. An empty result means that no such method was found; handlers of
// void methods return 0 to show that they ran. The class name is checked for static calls only.
std::optional<int> DesktopHost::call(const JavaCall& call) {
    if (call.target == JavaTarget::StaticMethod && call.className != options_.hostClass) {
        log::warn(kTag, "no Java class {}", call.className);
        return std::nullopt;
    }
    const std::string signature = jniSignature(call);
    for (const Method& m : methods()) {
        if (call.method != m.name || call.target != m.target) continue;
        // Like JNI, a call whose argument kinds do not match finds no method.
        if (signature != m.signature) break;
        // The handler comes from the table as a member pointer, so a new host method needs both a
        // handler and a row in methods().
        return (this->*m.handler)(call.args);
    }
    log::warn(kTag, "no method {}{} on the host", call.method, signature);
    return std::nullopt;
}

HostOverlay& DesktopHost::overlay() {
    if (!overlay_.alive()) {
        // The buttons' callbacks capture this host, so it must stay at one address while they can
        // run; the class cannot be copied.
        overlay_ = HostOverlay::build(
            world_,
            {[this] { closeInterstitial(); }, [this] { closeVideo(); }, [this] { closePage(); },
             [this] { confirmDialog(); }, [this] { cancelDialog(); }},
            options_.languageType);
        // Something removed the old screens: show again what was on them.
        overlay_.banner->setActive(bannerShown_);
        overlay_.native->setActive(nativeShown_);
        overlay_.interstitial->setActive(interstitialShown_);
        // Visibility is derived from the host's own state, not from the lost overlay: a video
        // still counting down comes back, a closed one stays hidden.
        overlay_.video->setActive(video_ != Video::None);
        overlay_.page->setActive(!pageTitle_.empty());
        overlay_.dialog->setActive(dialog_ != Dialog::None);
    }
    return overlay_;
}

void DesktopHost::notify(const char* method, std::string arg) {
    bridge_.postMessage(options_.noticeObject, method, std::move(arg));
}

void DesktopHost::beginFrame(World& world) {
    // The server exists only after the first own ad, and it is polled from the frame.
    if (pictures_) pictures_->poll();
    // Unscaled time, because a playing video makes the game stand still while its countdown must
    // still run out.
    const float dt = world.time().unscaledDeltaTime;
    if (video_ != Video::None) {
        videoLeft_ -= dt;
        if (videoLeft_ <= 0.0f) {
            // Read before stopVideo(), which resets the kind to None. Only a rewarded video that
            // ran to its end sends onVideoComplete; a full-screen one ends without a notice.
            const bool rewarded = video_ == Video::Rewarded;
            stopVideo();
            if (rewarded) notify("onVideoComplete");
        } else {
            refreshCountdown();
        }
    }
    if (!toast_.empty()) {
        toastLeft_ -= dt;
        if (toastLeft_ <= 0.0f) {
            toast_.clear();
            if (overlay_.alive()) overlay_.toast->setActive(false);
        }
    }
}

// --- host methods
// ------------------------------------------------------------------------------------

std::optional<int> DesktopHost::getGGtype(const JavaArgs&) {
    return options_.adType;
}

std::optional<int> DesktopHost::getLanguageType(const JavaArgs&) {
    return options_.languageType;
}

std::optional<int> DesktopHost::showBanner(const JavaArgs&) {
    bannerShown_ = true;
    overlay().banner->setActive(true);
    return 0;
}

std::optional<int> DesktopHost::hideBanner(const JavaArgs&) {
    bannerShown_ = false;
    overlay().banner->setActive(false);
    return 0;
}

std::optional<int> DesktopHost::showInsert(const JavaArgs&) {
    // One card at a time, and never over a playing video.
    if (interstitialShown_ || video_ != Video::None) return 0;
    // Set before coverChanged(), which works out the cover from this flag.
    interstitialShown_ = true;
    overlay().interstitial->setActive(true);
    coverChanged();
    return 0;
}

// Unlike showVideo(), this sends no notice when it starts and does not look at videosFail. A
// request during a playing video is dropped.
std::optional<int> DesktopHost::fullScreenVideo(const JavaArgs&) {
    if (video_ == Video::None) playVideo(Video::FullScreen);
    return 0;
}

// A request ends in one of three ways: ignored without a notice while a video plays, onVideoFailed
// when the options ask for failure, or a started video followed by onVideoShow.
std::optional<int> DesktopHost::showVideo(const JavaArgs&) {
    if (video_ != Video::None) {
        log::info(kTag, "a video is already playing");
        return 0;
    }
    if (options_.videosFail) {
        notify("onVideoFailed");
        return 0;
    }
    playVideo(Video::Rewarded);
    notify("onVideoShow");
    return 0;
}

std::optional<int> DesktopHost::showNative(const JavaArgs& args) {
    // The size is the ad's width in canvas units; the ad keeps a 10:3 shape on the screen.
    const float width = std::clamp(static_cast<float>(number(args, 2)), 120.0f, 1280.0f);
    HostOverlay& o = overlay();
    o.nativeRect->position =
        Vec2(static_cast<float>(number(args, 0)), static_cast<float>(number(args, 1)));
    // A requested width of 600 gives 600 × 180; a width of 50 is first raised to 120 and gives 120
    // × 36.
    o.nativeRect->size = Vec2(width, width * 0.3f);
    o.native->setActive(true);
    nativeShown_ = true;
    return 0;
}

std::optional<int> DesktopHost::hideNative(const JavaArgs&) {
    nativeShown_ = false;
    overlay().native->setActive(false);
    return 0;
}

// Answers with one notice each time: the configured ad text if there is one, otherwise the host's
// own ad, or an empty text when own ads are off or the picture server is not listening. The id
// that one of its two table rows passes is ignored.
std::optional<int> DesktopHost::showNativeImage(const JavaArgs&) {
    if (!options_.nativeAdData.empty())
        notify("onRetrurnBtnStr", options_.nativeAdData);
    else
        notify("onRetrurnBtnStr", options_.nativeAds ? ownNativeAdData() : std::string());
    return 0;
}

std::string DesktopHost::ownNativeAdData() {
    if (!pictures_) pictures_ = std::make_unique<LoopbackServer>(&servePicture);
    if (!pictures_->listening()) return {};
    // Counted only once the server listens, so the first ad is number 1. All three pictures of an
    // ad share the number, and the text reads "logo,URL;img,URL;icon,URL;" with a closing
    // semicolon.
    const std::string n = std::to_string(++nextAd_);
    return "logo," + pictures_->url("/logo/" + n + ".png") + ";img," +
           pictures_->url("/img/" + n + ".jpg") + ";icon," + pictures_->url("/icon/" + n + ".png") +
           ";";
}

std::optional<int> DesktopHost::nativeImageBtnClicked(const JavaArgs&) {
    log::info(kTag, "self-rendered ad clicked");
    return 0;
}

// Only asks the player; the game hears of it from confirmDialog(), and hears nothing if the player
// cancels.
std::optional<int> DesktopHost::enterGameCentre(const JavaArgs&) {
    openDialog(Dialog::GameCentre, "游戏中心 · Game centre",
               "进入游戏中心领取奖励 · Enter the game centre for a reward", "进入 · Enter");
    return 0;
}

std::optional<int> DesktopHost::androidToast(const JavaArgs& args) {
    showToast(text(args, 0));
    return 0;
}

std::optional<int> DesktopHost::more(const JavaArgs&) {
    openPage("更多游戏 · More games", "更多精彩游戏，敬请期待。 · More games are on their way.");
    return 0;
}

std::optional<int> DesktopHost::yszc(const JavaArgs&) {
    openPage("隐私政策 · Privacy policy",
             "本游戏只在本机保存进度，不收集个人信息。 · "
             "This game keeps its progress on this device and collects no personal data.");
    return 0;
}

std::optional<int> DesktopHost::slts(const JavaArgs& args) {
    // The rating appears twice because the title carries both languages: 12 gives "适龄提示 12+ · Age
    // rating 12+" before openPage() passes it to inLanguage().
    openPage(fmt::format("适龄提示 {}+ · Age rating {}+", number(args, 0), number(args, 0)),
             text(args, 1));
    return 0;
}

std::optional<int> DesktopHost::onEvent(const JavaArgs& args) {
    events_.push_back(text(args, 0));
    log::info(kTag, "event {}", text(args, 0));
    return 0;
}

std::optional<int> DesktopHost::exitGame(const JavaArgs&) {
    openDialog(Dialog::Exit, "退出游戏 · Exit game", "确定要退出吗？ · Do you want to leave?",
               "退出 · Exit");
    return 0;
}

// --- the player on the host's screens
// ----------------------------------------------------------------

void DesktopHost::closeInterstitial() {
    interstitialShown_ = false;
    // The closing methods test alive() instead of calling overlay(), which would build the screens
    // just to hide them.
    if (overlay_.alive()) overlay_.interstitial->setActive(false);
    coverChanged();
}

void DesktopHost::closeVideo() {
    // Makes a second close harmless: once the countdown or an earlier click has ended the video,
    // no further notice goes out.
    if (video_ == Video::None) return;
    const bool rewarded = video_ == Video::Rewarded;
    stopVideo();
    if (rewarded) notify("onVideoClose");
}

void DesktopHost::closePage() {
    // An empty title is the mark of a closed page, which overlay() relies on when it rebuilds.
    pageTitle_.clear();
    if (overlay_.alive()) overlay_.page->setActive(false);
}

void DesktopHost::confirmDialog() {
    // Kept because closeDialog() resets the kind. With no dialog open it is None and nothing is
    // sent.
    const Dialog kind = dialog_;
    closeDialog();
    if (kind == Dialog::GameCentre) notify("enterVivoGameCenterSucccess");
    if (kind == Dialog::Exit) {
        // Set before the notice goes out, so exitConfirmed() is already true when the game
        // receives it. Nothing in this class sets it back.
        exitConfirmed_ = true;
        notify("corvaExitGame");
    }
}

void DesktopHost::cancelDialog() {
    closeDialog();
}

// --- screens
// -------------------------------------------------------------------------------------------

void DesktopHost::playVideo(Video kind) {
    // Set first, since the overlay's rebuild, the countdown's wording and the cover report all
    // read it.
    video_ = kind;
    videoLeft_ = options_.videoSeconds;
    HostOverlay& o = overlay();
    o.videoTitle->text = HostOverlay::inLanguage(
        kind == Video::Rewarded ? "激励视频 · Rewarded video" : "视频广告 · Video ad",
        options_.languageType);
    refreshCountdown();
    o.video->setActive(true);
    coverChanged();
}

// Ends either kind of video without a notice. Callers read the kind beforehand and choose between
// onVideoComplete and onVideoClose.
void DesktopHost::stopVideo() {
    video_ = Video::None;
    videoLeft_ = 0.0f;
    if (overlay_.alive()) overlay_.video->setActive(false);
    coverChanged();
}

void DesktopHost::coverChanged() {
    const bool covered = coversGame();
    // Reports changes only. If a video starts over an open interstitial and then ends, the game
    // stays covered throughout, and the bridge hears true once and false once, when the
    // interstitial closes.
    if (covered == coverReported_) return;
    coverReported_ = covered;
    bridge_.reportCover(covered);
}

void DesktopHost::refreshCountdown() {
    if (!overlay_.alive()) return;
    // Rounds up, so 4.2 s left shows 5 and the last fraction of a second shows 1 rather than 0.
    const int seconds = static_cast<int>(std::ceil(std::max(videoLeft_, 0.0f)));
    overlay_.videoCountdown->text =
        video_ == Video::Rewarded
            ? HostOverlay::inLanguage(
                  fmt::format("{} 秒后获得奖励 · Reward in {} s", seconds, seconds),
                  options_.languageType)
            : fmt::format("{} s", seconds);
}

void DesktopHost::openPage(std::string title, std::string body) {
    HostOverlay& o = overlay();
    title = HostOverlay::inLanguage(title, options_.languageType);
    body = HostOverlay::inLanguage(body, options_.languageType);
    o.pageTitle->text = title;
    o.pageBody->text = std::move(body);
    o.page->setActive(true);
    // Moved last, after the label has taken its copy. The title doubles as the open flag, so a
    // page needs one that is not empty.
    pageTitle_ = std::move(title);
}

void DesktopHost::openDialog(Dialog kind, std::string title, std::string body,
                             std::string confirm) {
    HostOverlay& o = overlay();
    o.dialogTitle->text = HostOverlay::inLanguage(title, options_.languageType);
    o.dialogBody->text = HostOverlay::inLanguage(body, options_.languageType);
    o.dialogConfirmLabel->text = HostOverlay::inLanguage(confirm, options_.languageType);
    o.dialog->setActive(true);
    // A dialog opened over another replaces it: the confirm button then acts for the new kind, and
    // the earlier one sends no notice.
    dialog_ = kind;
}

void DesktopHost::closeDialog() {
    dialog_ = Dialog::None;
    if (overlay_.alive()) overlay_.dialog->setActive(false);
}

void DesktopHost::showToast(std::string text) {
    HostOverlay& o = overlay();
    o.toastText->text = text;
    o.toast->setActive(true);
    toast_ = std::move(text);
    // A new toast replaces the one on screen and starts the full time again; toasts do not queue.
    toastLeft_ = options_.toastSeconds;
}

}  // namespace platform
