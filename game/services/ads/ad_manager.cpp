/*
 * Carries the game's ad requests to the Java host and acts on the answers, which come back later
 * as named messages. One live copy per world is kept in the run state, and a second copy removes
 * itself. The ad switch fetched at creation gates the requests for ads, and the frame step runs
 * the cool-down, the banner refresh, the delayed and periodic interstitials and the named timers.
 * A video request parks its handlers until a notice takes them out, and a paid reward holds its
 * toast back until the writes it made have settled.
 */
#include "game/services/ads/ad_manager.h"

#include <algorithm>
#include <utility>

#include "game/common/save_watch.h"
#include "game/common/scene_names.h"
#include "platform/bridge/java_bridge.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

using platform::GameObject;
using platform::JavaArgs;

ADManager::RunState& ADManager::run(platform::World& world) {
    return world.state<RunState>();
}

namespace {

constexpr const char* kTag = "ADManager";
constexpr const char* kAdsOff = "==ggtype == 0==";
constexpr const char* kAdsOffShort = "==ggtype=0=";
constexpr float kSplashSeconds = 2.5f;

// Placeholders under the manager's object, looked up in this order at start.
constexpr const char* kNativePath = "Canvas_AD/ADTest/native";
constexpr const char* kNativeImgPath = "Canvas_AD/ADTest/nativeImg";
constexpr const char* kLogoPath = "Canvas_AD/Image";
constexpr const char* kInsertPath = "Canvas_AD/ADTest/InsertTest";
constexpr const char* kBannerPath = "Canvas_AD/ADTest/bannerTest";
constexpr const char* kVideoPath = "Canvas_AD/ADTest/videoTest";
constexpr const char* kFullVideoPath = "Canvas_AD/ADTest/InsertVideo";
constexpr const char* kGameCentrePath = "Canvas_AD/ADTest/gameCenterDialog";

}  // namespace

// --- lifecycle -----------------------------------------------------------------------------------

void ADManager::awake() {
    RunState& state = run(world());
    // Only the first copy registers for notices, so a duplicate never answers the host. The
    // strings below are the names the bridge delivers by and must keep their spelling.
    if (!state._instance) {
        state._instance = ref<ADManager>();
        acceptMessage("onVideoShow", [this](const std::string&) { onVideoShow(); });
        acceptMessage("onVideoComplete", [this](const std::string&) { onVideoComplete(); });
        acceptMessage("onVideoClose", [this](const std::string&) { onVideoClose(); });
        acceptMessage("onVideoFailed", [this](const std::string&) { onVideoFailed(); });
        acceptMessage("onRetrurnBtnStr", [this](const std::string& d) { onRetrurnBtnStr(d); });
        acceptMessage("enterVivoGameCenterSucccess",
                      [this](const std::string&) { enterVivoGameCenterSucccess(); });
        acceptMessage("corvaExitGame", [this](const std::string&) { corvaExitGame(); });
    } else {
        // A reloaded scene brought a second copy: the first one keeps running.
        duplicate_ = true;
        world().destroy(gameObject());
    }
    gameObject().keepAcrossScenes();
    // Order matters: the override replaces the market, the domestic flag is derived from the
    // market, and getGGType reads that flag. CN and APP both count as domestic.
    if (state.marketOverride) Locale_area = *state.marketOverride;
    isGuoNei = Locale_area != gnhw::EN;
    getGGType();
}

void ADManager::start() {
    // The copy is gone at the end of this frame; it must not ask the host for anything.
    if (duplicate_) return;
    // Cool-down in seconds by pacing class. Overseas mode has class 3 and so waits 1 second; a
    // class not listed keeps the limit the field already has.
    if (ggtype == 1) insertTimeLimit = 60;
    if (ggtype == 2) insertTimeLimit = 20;
    if (ggtype == 3) insertTimeLimit = 1;
    if (!lookUpPlaceholders()) return;
    placeBanner();
    if (!isApplication) {
        // Overseas the logo is hidden at once; in domestic mode it stays up for kSplashSeconds and
        // the invoked call then hides it.
        if (GameObject* l = logoimg.get()) l->setActive(isGuoNei);
        if (isGuoNei)
            invoke(
                kSplashSeconds, [this] { logo(); }, "logo");
    }
    showBanner();
}

bool ADManager::lookUpPlaceholders() {
    const std::pair<platform::Ref<GameObject>*, const char*> slots[] = {
        {&native, kNativePath},
        {&nativeImg, kNativeImgPath},
        {&logoimg, kLogoPath},
        {&insertobj, kInsertPath},
        {&banerobj, kBannerPath},
        {&videoobj, kVideoPath},
        {&fullScreenVideo, kFullVideoPath},
        {&entergameCenter, kGameCentrePath},
    };
    // Slots fill in list order, so a missing object leaves the earlier ones set and the later ones
    // empty. Users of these handles therefore test them.
    for (const auto& [slot, path] : slots) {
        GameObject* g = gameObject().findChild(path);
        if (!g) {
            // A broken scene: the rest of start-up is skipped and the banner waits for its refresh.
            platform::log::error(kTag, "no {} under ADManager", path);
            return false;
        }
        *slot = g->ref();
    }
    return true;
}

void ADManager::placeBanner() {
    // Rest the placeholder on the bottom edge: its centre half its height above it.
    platform::UiRect* r = banerobj ? banerobj->get<platform::UiRect>() : nullptr;
    if (!r) return;
    r->anchorMin.y = r->anchorMax.y = 1.0f;
    // Measured from the bottom anchor, with negative y going up: a pivot of 0.5 and a height of
    // 100 give −50, a pivot of 1 gives 0.
    r->position.y = -(1.0f - r->pivot.y) * r->size.y;
}

void ADManager::update() {
    if (duplicate_) return;
    const float dt = world().time().unscaledDeltaTime;
    // Runs before the interstitial checks below, so a request made in this step is judged against
    // the cool-down as it stands now.
    if (insertTimeCount > 0.0f) insertTimeCount -= dt;

    bjgcount += dt;
    if (bjgcount >= bannertimejg) {
        // Restarting from zero drops any excess, so one long frame causes a single refresh and not
        // a burst of them.
        bjgcount = 0.0f;
        showBanner();
    }

    // This clock also runs while nothing is armed; showInsertDelay sets it back to zero, without
    // which an old reading could end a new wait at once.
    insertDelay += dt;
    if (insertDelay >= insertDelaySetTime && canShowInsert) {
        insertDelay = 0.0f;
        showInsert();
        // Disarms whether or not the request was accepted: a delayed interstitial refused by the
        // cool-down is not tried again.
        canShowInsert = false;
    }

    // Goes through the same cool-down as other interstitials. If the delayed one was accepted
    // earlier in this step, the periodic one is refused and waits a whole new period.
    if (!isGuoNei && hasInsert_Seconds) {
        insertcount += dt;
        if (insertcount >= inserttime) {
            insertcount = 0.0f;
            showInsert();
        }
    }

    // Only the timers pending when this step began count down; one may set another while it runs.
    const std::size_t pending = times.size();
    std::vector<std::string> due;
    for (std::size_t i = 0; i < pending; ++i) {
        times[i].remaining -= dt;
        if (times[i].remaining <= 0.0f) due.push_back(times[i].name);
    }
    // Due timers are held by name because an action may append to the list and each erase shifts
    // it, which would spoil indices and iterators. The action is moved into a local so that it
    // outlives its entry.
    for (const std::string& name : due) {
        auto it = std::find_if(times.begin(), times.end(),
                               [&](const TimeOut& t) { return t.name == name; });
        if (it == times.end()) continue;
        Action a = std::move(it->action);
        times.erase(it);  // before it runs, so that it may set itself again
        if (a) a();
    }
}

// --- host calls ----------------------------------------------------------------------------------

platform::JavaBridge* ADManager::bridge() const {
    return world().service<platform::JavaBridge>();
}

// Sends one way only: nothing is returned here, and results come back as notices. Without a bridge
// the call is dropped with a warning.
void ADManager::host(const std::string& method, JavaArgs args) {
    if (platform::JavaBridge* b = bridge())
        b->callStatic(calssl, method, std::move(args));
    else
        platform::log::warn(kTag, "no Java bridge, {} dropped", method);
}

int ADManager::getGGType() {
    std::optional<int> answer;
    if (platform::JavaBridge* b = bridge()) answer = b->callActivityInt("getGGtype");
    // A host that cannot answer gets no ads rather than a guess.
    ggtype = answer.value_or(0);
    // Replaces whatever the host answered, so isGuoNei has to be set before this method runs.
    if (!isGuoNei) ggtype = 3;
    platform::log::info(kTag, "==ggtype=={}", ggtype);
    return ggtype;
}

const char* ADManager::toastText(const char* domestic, const char* overseas) const {
    return isGuoNei ? domestic : overseas;
}

// --- interstitials -------------------------------------------------------------------------------

void ADManager::showInsertDelay(float seconds) {
    // There is one delayed slot. Arming with 1 second while 3 of 5 seconds have passed starts
    // again from zero and fires after 1 second.
    insertDelay = 0.0f;
    insertDelaySetTime = seconds;
    canShowInsert = true;
}

// A true result has already started the cool-down, so call this once per request and then send it.
// With a limit of 20, a request 15 seconds after an accepted one is refused with 5 left; the
// refusal does not lengthen the wait. The ads-off test comes first, so no cool-down starts while
// ads are off.
bool ADManager::acceptInsert() {
    if (ggtype == 0) {
        platform::log::info(kTag, kAdsOff);
        return false;
    }
    if (insertTimeCount > 0.0f) {
        platform::log::info(kTag, "==插屏间隔未到=={}", insertTimeCount);
        return false;
    }
    // The cool-down starts with the request, whatever the host then shows.
    insertTimeCount = static_cast<float>(insertTimeLimit);
    return true;
}

void ADManager::showInsert() {
    if (!acceptInsert()) return;
    platform::log::info(kTag, "==showInsert==");
    host("showInsert");
}

void ADManager::showInsertId(const std::string& id) {
    if (!acceptInsert()) return;
    platform::log::info(kTag, "==showInsertId=={}", id);
    host("showInsertId", {id});
}

void ADManager::showInsertCloseSize(int size) {
    if (!acceptInsert()) return;
    platform::log::info(kTag, "==showInsert==");
    // The method name is matched as text on the Java side; another spelling here would name a
    // different method.
    host("showInsertSzie", {size});
}

// --- banner and videos ---------------------------------------------------------------------------

void ADManager::showBanner() {
    if (ggtype == 0) {
        platform::log::info(kTag, kAdsOffShort);
        return;
    }
    platform::log::info(kTag, "==showBanner==");
    host("showBanner");
}

// Leaves the refresh clock alone: with 12 of 15 seconds passed, the next refresh asks for the
// banner again 3 seconds later.
void ADManager::hideBanner() {
    platform::log::info(kTag, "====unit=====hideBanner");
    host("hideBanner");
}

void ADManager::showFullScreenVideo() {
    if (ggtype == 0) {
        platform::log::info(kTag, kAdsOff);
        return;
    }
    platform::log::info(kTag, "====unit=====showFullScreenVideo");
    host("FullScreenVideo");
}

void ADManager::showVideo(Action reward, Action failure) {
    action = std::move(reward);
    falsecb = std::move(failure);
    // Clears the listener of an earlier request, which would otherwise be told if this video
    // fails.
    adcallback.reset();
    videoPending_ = true;
    if (ggtype != 0) {
        platform::log::info(kTag, "==showVideo==");
        host("showVideo");
    } else {
        onVideoComplete();
    }
}

void ADManager::showVideo(const std::shared_ptr<ADCallback>& listener, int index) {
    action = nullptr;
    falsecb = nullptr;  // a failure action of an earlier request belongs to that request
    platform::log::info(kTag, "==showVideo==");
    // Index and listener must be stored before the switch is tested, because with ads off the
    // completion runs inside this call and reads both.
    ADIndex = index;
    adcallback = listener;
    videoPending_ = true;
    if (ggtype != 0) {
        host("showVideo");
    } else {
        platform::log::info(kTag, kAdsOffShort);
        onVideoComplete();
    }
}

// Empties the members before any handler runs. A handler may then request another video without
// its new handlers being wiped, and a repeated notice finds nothing pending.
ADManager::VideoRequest ADManager::settleVideo() {
    videoPending_ = false;
    return {std::exchange(action, nullptr), std::exchange(falsecb, nullptr),
            std::exchange(adcallback, {})};
}

void ADManager::onVideoShow() {
    platform::log::info(kTag, "==onVideoShow==");
    // Showing does not settle the request; it stays pending until a complete, close or failed
    // notice.
    if (!videoPending_) return;
    if (auto l = adcallback.lock()) l->onVideoShow(ADIndex);
    androidToast(toastText("观看完整视频可获得奖励", "Watch the full video for a reward"));
}

void ADManager::onVideoComplete() {
    // The notice is only honoured while the ad manager's object is the live one by its name.
    GameObject* self = world().find(names::kAdManager);
    if (!self) {
        platform::log::info(kTag, "ADManager");
        return;
    }
    platform::log::info(kTag, "==onVideoComplete==");
    if (!videoPending_) {
        // A repeated or stray notice: the request it answers has been paid already.
        platform::log::warn(kTag, "video completion without a pending request ignored");
        return;
    }
    // Copied first, since the handler may start a new listener request and overwrite ADIndex.
    const int index = ADIndex;
    VideoRequest r = settleVideo();
    // While this flag is up, saveFailed and awaitSave record their result here instead of
    // toasting. MoinCoinControl::GiveReward, for example, hands its gold write to awaitSave, which
    // adds it to rewardWrites_ for the toast below.
    payingReward_ = true;
    rewardSaved_ = true;
    if (r.action)
        r.action();
    else if (auto l = r.adcallback.lock())
        l->onVideoComplete(index);
    payingReward_ = false;
    // A reward whose gold could not be saved must not be announced as received, so the toast
    // waits until every write the reward made has settled.
    std::vector<platform::WriteOutcome> writes = std::exchange(rewardWrites_, {});
    // A failure reported during the action is announced at once, and so is a reward that wrote
    // nothing. Otherwise the toast waits for the writes.
    if (!rewardSaved_ || writes.empty()) {
        announceReward(rewardSaved_);
        return;
    }
    struct Tally {
        std::size_t left;
        bool saved;
    };
    // The counter starts at the full number of writes, so an outcome that settles during the loop
    // cannot bring on the toast early. With two writes it goes 2, 1, 0, and the callback that
    // reaches 0 announces.
    auto tally = std::make_shared<Tally>(Tally{writes.size(), true});
    for (platform::WriteOutcome& w : writes)
        game::SaveWatch::whenSettled(world(), std::move(w),
                                     [self = ref<ADManager>(), tally](bool saved) {
                                         // One failed write is enough: the flag cannot become true
                                         // again.
                                         tally->saved = tally->saved && saved;
                                         if (--tally->left > 0) return;
                                         if (ADManager* m = self.get())
                                             m->announceReward(tally->saved);
                                     });
}

void ADManager::announceReward(bool saved) {
    if (saved)
        androidToast(toastText("成功获得奖励", "Reward for success"));
    else
        androidToast(toastText(kNotSavedCn, kNotSavedEn));
}

void ADManager::onVideoClose() {
    settleUnpaid("==onVideoClose==", &ADCallback::onVideoClose, "未观看完整视频无法获得奖励",
                 "No reward for not watching full video");
}

void ADManager::onVideoFailed() {
    settleUnpaid("==onVideoFailed==", &ADCallback::onVideoFailed, "暂时无广告",
                 "No advertising for the time being");
}

// A request holds either a listener or a failure action, never both, because each showVideo form
// clears the other's slot. The handler runs before the toast.
void ADManager::settleUnpaid(const char* logLine, void (ADCallback::*tell)(int),
                             const char* domestic, const char* overseas) {
    platform::log::info(kTag, "{}", logLine);
    // A close notice that follows a completion stops here, so a paid video does not also show the
    // no-reward text.
    if (!videoPending_) return;
    const int index = ADIndex;
    VideoRequest r = settleVideo();
    if (auto l = r.adcallback.lock()) ((*l).*tell)(index);
    if (r.falsecb) r.falsecb();
    androidToast(toastText(domestic, overseas));
}

// --- native ads ----------------------------------------------------------------------------------

void ADManager::showNative(int x, int y, int size) {
    if (ggtype == 0) {
        platform::log::info(kTag, kAdsOff);
        return;
    }
    platform::log::info(kTag, "====unit=====showNative");
    host("showNative", {x, y, size});
}

void ADManager::hideNative() {
    platform::log::info(kTag, "====unit=====hideNative");
    host("hideNative");
}

void ADManager::showNativeImage(TextAction receiver) {
    // Stored even with ads off, replacing the receiver before it. The receiver must cope with an
    // empty text that arrives before this call returns.
    snircb = std::move(receiver);
    if (ggtype == 0) {
        platform::log::info(kTag, kAdsOff);
        if (snircb) snircb({});
        return;
    }
    platform::log::info(kTag, "====unit=====showNativeImage");
    host("showNativeImage_self");
}

void ADManager::showNativeImageId(TextAction receiver, const std::string& id) {
    // Shares its slot with showNativeImage, so a request through either form takes over the
    // replies of the other.
    snircb = std::move(receiver);
    if (ggtype == 0) {
        platform::log::info(kTag, kAdsOff);
        if (snircb) snircb({});
        return;
    }
    platform::log::info(kTag, "====unit=====showNativeImage");
    host("showNativeImage_selfId", {id});
}

void ADManager::onRetrurnBtnStr(const std::string& data) {
    if (snircb) snircb(data);
}

void ADManager::nativeImageBtnClicked() {
    platform::log::info(kTag, "====unit=====nativeImageBtnClicked");
    host("nativeImageBtnClicked_self");
}

// --- host features -------------------------------------------------------------------------------

void ADManager::enterVivoGameCenter(Action onSuccess) {
    evgcsuccb = std::move(onSuccess);
    host("enterVivoGameCenter");
}

void ADManager::enterVivoGameCenterSucccess() {
    // The action is kept after it runs, so each further confirmation runs it again until another
    // request replaces it.
    if (evgcsuccb) evgcsuccb();
}

void ADManager::androidToast(const std::string& text) {
    host("androidToast", {text});
}

void ADManager::saveFailed() {
    // Only notes the failure; onVideoComplete reads the flag once the reward action has returned.
    if (payingReward_)
        rewardSaved_ = false;
    else
        androidToast(toastText(kNotSavedCn, kNotSavedEn));
}

void ADManager::awaitSave(platform::WriteOutcome outcome) {
    if (payingReward_) {
        rewardWrites_.push_back(std::move(outcome));
        return;
    }
    // Outside a reward a successful write stays silent and a failed one ends in saveFailed. The
    // weak handle lets the outcome arrive after the manager is gone.
    game::SaveWatch::whenSettled(world(), std::move(outcome),
                                 [self = ref<ADManager>()](bool saved) {
                                     if (ADManager* m = self.get(); m && !saved) m->saveFailed();
                                 });
}

void ADManager::more() {
    platform::log::info(kTag, "==more==");
    host("more");
}

void ADManager::yizc() {
    platform::log::info(kTag, "==yszc==");
    host("yszc");
}

void ADManager::showslts(int age, const std::string& content) {
    host("slts", {age, content});
}

void ADManager::onEvent(const std::string& text) {
    platform::log::info(kTag, "====unit=====onEvent:{}", text);
    host("onEvent", {text});
}

void ADManager::exitGame() {
    // The dialog is requested whether or not the interstitial was accepted.
    showInsert();
    host("exitGame");
}

void ADManager::reigstExitCb(Action a) {
    // Holds one action: a later registration replaces the earlier one, and an empty action removes
    // it.
    exitcb = std::move(a);
}

void ADManager::corvaExitGame() {
    platform::log::info(kTag, "==corvaExitGame==");
    if (exitcb) exitcb();
}

// Names must be unique among pending timers because update finds a due entry by its name. Zero or
// negative seconds do not run the action here but in a later update; a timer set from another
// timer's action waits for the next step.
bool ADManager::setTimeOut(const std::string& name, Action a, float seconds) {
    for (const TimeOut& t : times)
        if (t.name == name) {
            platform::log::error(kTag, "setTimeOut: {} is already pending", name);
            return false;
        }
    times.push_back({name, std::move(a), seconds});
    return true;
}

void ADManager::logo() {
    // The handle is empty if the placeholder lookup stopped before reaching the logo.
    if (GameObject* l = logoimg.get()) l->setActive(false);
}
