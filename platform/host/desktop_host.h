#pragma once
// The desktop stand-in for the publisher's Java class. It answers every host method the game calls,
// shows its ads, toasts, pages and dialogs as overlays on the screen UI, and sends the host notices
// through the bridge. Its timers (video countdown, toast) run on real time, like a phone's.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bridge/java_bridge.h"
#include "platform/bridge/java_call.h"
#include "platform/host/host_options.h"
#include "platform/host/host_overlay.h"
#include "platform/host/loopback_server.h"

namespace platform {

class DesktopHost : public JavaRuntime, public System {
  public:
    DesktopHost(World& world, JavaBridge& bridge, HostOptions options = {});
    /// The factory that an engine takes to answer with this host.
    static HostFactory factory();
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    std::optional<int> call(const JavaCall& call) override;
    /// Runs the video countdown and the toast timer on the frame's real time.
    void beginFrame(World& world) override;

    HostOptions& options() { return options_; }

    // --- what the host shows (tests, the autopilot, the window's title) -------------------------
    bool bannerShown() const { return bannerShown_; }
    bool nativeShown() const { return nativeShown_; }
    bool interstitialShown() const { return interstitialShown_; }
    /// A rewarded or full-screen video is playing.
    bool videoPlaying() const { return video_ != Video::None; }
    /// An interstitial or a video covers the screen: like a phone's paused activity, the game
    /// stands still under it until it closes (the host reports it through the bridge's
    /// `reportCover`, which suspends the world and pauses sound).
    bool coversGame() const { return interstitialShown_ || video_ != Video::None; }
    /// Real seconds left of the playing video.
    float videoRemaining() const { return videoLeft_; }
    /// The toast on screen, empty when none.
    const std::string& toast() const { return toast_; }
    /// Title of the open page ("more", "yszc", a notice), empty when none.
    const std::string& pageTitle() const { return pageTitle_; }
    bool dialogOpen() const { return dialog_ != Dialog::None; }
    /// The player confirmed the exit dialog; the desktop loop may close the window.
    bool exitConfirmed() const { return exitConfirmed_; }
    /// The data text of the host's own next self-rendered ad (a new picture number each time).
    std::string ownNativeAdData();
    /// The loopback server of the host's ad pictures; null until the first own ad.
    LoopbackServer* pictureServer() { return pictures_.get(); }
    /// Events sent through "onEvent", in order.
    const std::vector<std::string>& events() const { return events_; }
    /// The overlay, built on first use (its surfaces survive scene changes).
    HostOverlay& overlay();

    // --- what the player does on the host's screens (the buttons run these)
    // ------------------------
    void closeInterstitial();
    /// Closes the video; a rewarded video closed early pays nothing.
    void closeVideo();
    void closePage();
    void confirmDialog();
    void cancelDialog();

  private:
    enum class Video { None, Rewarded, FullScreen };
    enum class Dialog { None, GameCentre, Exit };
    using Handler = std::optional<int> (DesktopHost::*)(const JavaArgs&);
    struct Method {
        const char* name;
        JavaTarget target;
        const char* signature;  // JNI form, checked against each call
        Handler handler;
    };
    static const std::vector<Method>& methods();

    std::optional<int> getGGtype(const JavaArgs&);
    std::optional<int> getLanguageType(const JavaArgs&);
    std::optional<int> showBanner(const JavaArgs&);
    std::optional<int> hideBanner(const JavaArgs&);
    std::optional<int> showInsert(const JavaArgs&);
    std::optional<int> fullScreenVideo(const JavaArgs&);
    std::optional<int> showVideo(const JavaArgs&);
    std::optional<int> showNative(const JavaArgs&);
    std::optional<int> hideNative(const JavaArgs&);
    std::optional<int> showNativeImage(const JavaArgs&);
    std::optional<int> nativeImageBtnClicked(const JavaArgs&);
    std::optional<int> enterGameCentre(const JavaArgs&);
    std::optional<int> androidToast(const JavaArgs&);
    std::optional<int> more(const JavaArgs&);
    std::optional<int> yszc(const JavaArgs&);
    std::optional<int> slts(const JavaArgs&);
    std::optional<int> onEvent(const JavaArgs&);
    std::optional<int> exitGame(const JavaArgs&);

    void notify(const char* method, std::string arg = {});
    void playVideo(Video kind);
    void stopVideo();
    void openPage(std::string title, std::string body);
    void openDialog(Dialog kind, std::string title, std::string body, std::string confirm);
    void closeDialog();
    void showToast(std::string text);
    void refreshCountdown();
    // Reports to the bridge when a full-screen screen comes up or the last one goes.
    void coverChanged();

    World& world_;
    JavaBridge& bridge_;
    HostOptions options_;
    HostOverlay overlay_;
    bool bannerShown_ = false;
    bool nativeShown_ = false;
    bool interstitialShown_ = false;
    Video video_ = Video::None;
    float videoLeft_ = 0.0f;
    std::string toast_;
    float toastLeft_ = 0.0f;
    std::string pageTitle_;
    Dialog dialog_ = Dialog::None;
    bool exitConfirmed_ = false;
    bool coverReported_ = false;
    std::vector<std::string> events_;
    std::unique_ptr<LoopbackServer> pictures_;
    int nextAd_ = 0;
};

}  // namespace platform
