#pragma once
// The one way from the game to the publisher's host: banners, interstitials, rewarded and
// full-screen videos, native ads, toasts, the phone maker's game centre, the host's pages and the
// exit dialog. It lives on the scene object "ADManager", survives scene changes, and every caller
// reaches it through `ADManager::_instance`. The host answers with notices to this object, which
// the bridge delivers at the start of a frame.
//
// Pacing runs on real (unscaled) time, so ads keep their rhythm while the game is paused.
//
// Actions handed to the manager may run after a scene change (a late host notice): capture weak
// handles (`platform::Ref`), never a raw `this` of a scene component.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/ads/ad_callback.h"
#include "platform/bridge/java_call.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/storage/settings_store.h"

namespace platform {
class JavaBridge;
}

/// Market of the build.
enum class gnhw { EN = 0, CN = 1, APP = 2 };
enum class screenO { landscape = 0, portrait = 1 };

class ADManager : public platform::Component {
  public:
    using Action = std::function<void()>;
    using TextAction = std::function<void(const std::string&)>;

    /// What the ad code keeps for the length of a run. The engine's world owns it, so every
    /// engine (each test, each simulated run) starts without a live manager or a market choice.
    struct RunState {
        /// The live manager; reads as absent when there is none.
        platform::Ref<ADManager> _instance;
        /// The market picked on the desktop command line; replaces `Locale_area` at creation.
        std::optional<gnhw> marketOverride;
    };
    static RunState& run(platform::World& world);
    /// The live manager of `world`'s run; null when there is none, so test it before use.
    static ADManager* instance(platform::World& world) { return run(world)._instance.get(); }

    // --- settings (design-time values of the scene object) --------------------------------------
    gnhw Locale_area = gnhw::EN;
    /// Domestic mode; set at creation from `Locale_area`.
    bool isGuoNei = false;
    /// Ad switch and pacing class (0: ads off); asked of the host at creation.
    int ggtype = 0;
    /// The Java class that receives every static host call.
    std::string calssl = platform::kHostActivityClass;
    /// Overseas mode: an interstitial every `inserttime` seconds.
    bool hasInsert_Seconds = true;
    /// Leaves the splash logo as the scene has it; hides the "more" button.
    bool isApplication = false;
    bool hasMore = false;
    /// The native-ad popup requests no interstitial.
    bool isOppo = false;
    /// Activation count from which interstitial trigger objects request interstitials.
    int startAdtime = 0;
    // Kept for the scenes that set them; nothing reads them.
    screenO screenOrientation = screenO::landscape;
    static constexpr bool islandscape = true;
    float hasInsert_Seconds_time = 30.0f;

    // --- run-time state (real seconds) -----------------------------------------------------------
    float insertTimeCount = 0.0f;  // remaining interstitial cool-down
    int insertTimeLimit = 0;       // cool-down started by each accepted interstitial request
    float bannertimejg = 15.0f;    // banner refresh period
    float bjgcount = 0.0f;         // since the last banner refresh
    float inserttime = 60.0f;      // period of the overseas periodic interstitial
    float insertcount = 0.0f;      // since the last periodic interstitial
    float insertDelay = 0.0f;      // since the delayed interstitial was armed
    float insertDelaySetTime = 0.0f;
    bool canShowInsert = false;  // a delayed interstitial is armed
    int ADIndex = 0;

    platform::Ref<platform::GameObject> logoimg;
    platform::Ref<platform::GameObject> native;
    platform::Ref<platform::GameObject> nativeImg;
    platform::Ref<platform::GameObject> insertobj;
    platform::Ref<platform::GameObject> banerobj;
    platform::Ref<platform::GameObject> videoobj;
    platform::Ref<platform::GameObject> fullScreenVideo;
    platform::Ref<platform::GameObject> entergameCenter;

    // --- interstitials -------------------------------------------------------------------------
    /// One interstitial attempt after `seconds` of real time; a later call restarts the wait.
    void showInsertDelay(float seconds);
    /// An interstitial now, unless ads are off or the cool-down runs; starts the cool-down.
    void showInsert();
    /// The same for one placement of the host.
    void showInsertId(const std::string& id);
    /// The same with the host's size parameter.
    void showInsertCloseSize(int size);

    // --- banner, videos ------------------------------------------------------------------------
    /// Shows (or refreshes) the banner, unless ads are off.
    void showBanner();
    /// Hides the banner until the next refresh.
    void hideBanner();
    /// A full-screen video with no reward and no cool-down, unless ads are off.
    void showFullScreenVideo();
    /// A rewarded video: `reward` after a completed video (at once with ads off), `failure` when it
    /// was closed early or none was available. Either may be empty. Each request settles once.
    void showVideo(Action reward, Action failure = {});
    /// The listener form; the manager holds the listener weakly, its owner keeps it alive.
    void showVideo(const std::shared_ptr<ADCallback>& listener, int index);
    /// True from a video request until its outcome arrived.
    bool videoPending() const { return videoPending_; }

    // --- native ads ----------------------------------------------------------------------------
    /// A host-drawn native ad at (x, y) in the host's units, unless ads are off.
    void showNative(int x, int y, int size);
    void hideNative();
    /// Asks for self-rendered ad data; the next `onRetrurnBtnStr` reply goes to `receiver`
    /// (the latest request's receiver gets every reply). Ads off: an empty text at once.
    void showNativeImage(TextAction receiver);
    void showNativeImageId(TextAction receiver, const std::string& id);
    /// Reports a click on the self-rendered ad that was filled last.
    void nativeImageBtnClicked();

    // --- host features -------------------------------------------------------------------------
    /// Opens the game centre; `onSuccess` runs when the host confirms the entry.
    void enterVivoGameCenter(Action onSuccess);
    /// A short toast of the host.
    void androidToast(const std::string& text);
    /// Tells the player that the gold just paid or spent could not be saved. Inside a reward
    /// action the note takes the place of the reward's success toast; elsewhere it is a toast of
    /// its own.
    void saveFailed();
    /// Tells the player if the write of gold behind `outcome` fails: at once when the store
    /// refused it, or when its outcome settles a frame or two later. Inside a reward action the
    /// reward's success toast waits for it, and the note takes the toast's place on failure.
    void awaitSave(platform::WriteOutcome outcome);
    /// The note of `saveFailed` in the domestic and the overseas market.
    static constexpr const char* kNotSavedCn = "金币未能保存";
    static constexpr const char* kNotSavedEn = "Gold could not be saved";
    /// The host's "more" page.
    void more();
    /// The host's privacy page ("yszc").
    void yizc();
    /// The host's age notice: `age` in years and its text.
    void showslts(int age, const std::string& content);
    /// Records an event with the host.
    void onEvent(const std::string& text);
    /// An interstitial request (its guards apply), then the host's exit dialog.
    void exitGame();
    /// The action run when the player confirms the host's exit dialog.
    void reigstExitCb(Action a);
    /// Runs `action` once after `seconds` of real time. False (with an error line) when an action
    /// of that name is already pending.
    bool setTimeOut(const std::string& name, Action action, float seconds);
    /// Asks the host's activity for the ad switch (overseas mode always has 3) and stores it.
    int getGGType();
    /// Hides the splash logo.
    void logo();

    // --- host notices (the bridge delivers them by these method names)
    // -----------------------------
    void onVideoShow();
    void onVideoComplete();
    void onVideoClose();
    void onVideoFailed();
    void onRetrurnBtnStr(const std::string& data);
    void enterVivoGameCenterSucccess();
    void corvaExitGame();

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    struct TimeOut {
        std::string name;
        Action action;
        float remaining;
    };
    /// The guards and the cool-down shared by every interstitial request; true when it may go out.
    bool acceptInsert();
    /// A static method of `calssl`.
    void host(const std::string& method, platform::JavaArgs args = {});
    platform::JavaBridge* bridge() const;
    bool lookUpPlaceholders();
    void placeBanner();
    /// Ends the pending video request: its handlers, taken out so that none runs twice.
    struct VideoRequest {
        Action action;
        Action falsecb;
        std::weak_ptr<ADCallback> adcallback;
    };
    VideoRequest settleVideo();
    /// A video that ended without its reward (closed early, or none to show): logs `logLine`,
    /// tells the listener through `tell`, runs the failure action and toasts the market's text.
    void settleUnpaid(const char* logLine, void (ADCallback::*tell)(int), const char* domestic,
                      const char* overseas);
    const char* toastText(const char* domestic, const char* overseas) const;
    /// The closing toast of a reward: received, or not saved.
    void announceReward(bool saved);

    Action action;
    Action falsecb;
    std::weak_ptr<ADCallback> adcallback;
    TextAction snircb;
    Action evgcsuccb;
    Action exitcb;
    std::vector<TimeOut> times;  // in the order they were set
    bool videoPending_ = false;
    bool payingReward_ = false;  // a reward action is running
    bool rewardSaved_ = true;    // what it paid was saved
    /// Writes the running reward action made whose outcome its toast waits for.
    std::vector<platform::WriteOutcome> rewardWrites_;
    bool duplicate_ = false;  // a second copy, removing itself
};
