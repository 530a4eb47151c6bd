package org.arena.game;

import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;

/**
 * The publisher's host: the game's activity, whose static methods show ads, toasts, pages and the
 * phone maker's game centre, and whose instance methods answer the ad switch and the language.
 * It answers the game with notices to a scene object, sent through the native {@link #sendMessage}
 * from whatever thread the answer comes on; the game delivers them on its main thread.
 *
 * <p>The base class is the platform: on a phone it is the SDL activity, on the desktop a stand-in
 * with a timer thread and the device log for a screen.
 */
public class HostActivity extends HostActivityBase {
    /** The activity the static methods act on; null before the first one attaches. */
    private static volatile HostActivity current;

    // Settings, changed through setOption before the game starts.
    private int adType = 2;
    private int languageType = 2;
    private boolean videosFail = false;
    private long videoMillis = 5000;
    private long toastMillis = 2000;
    private long dialogMillis = 500;
    private long interstitialMillis = 1500;
    private boolean videosBreak = false;
    private String dialogAnswer = "confirm";
    private String nativeAdData = "";
    private String noticeObject = "ADManager";
    private final Set<String> failing = new HashSet<>();

    // What the host shows.
    private enum Video { NONE, REWARDED, FULL_SCREEN }
    private Video video = Video.NONE;
    private int videoSerial = 0;
    private boolean interstitialShown = false;
    private int interstitialSerial = 0;
    private boolean coverReported = false;
    private boolean bannerShown = false;
    private boolean nativeShown = false;
    private String toast = "";
    private int toastSerial = 0;
    private boolean dialogOpen = false;
    private boolean closed = false;

    /** Sends the notice {@code method} with its text to the scene object {@code object}. */
    private native void sendMessage(String object, String method, String arg);

    /** Writes one line to the game's device log under the tag "JavaHost". */
    private native void nativeLog(String text);

    /**
     * Tells the game that a full-screen screen of the host (an interstitial, a video) now covers
     * it, or no longer does; the game stands still while covered, as under a paused activity.
     */
    private native void nativeCover(boolean covered);

    @Override
    protected void hostLog(String text) {
        nativeLog(text);
    }

    // --- the activity's life ---------------------------------------------------------------------

    /** Makes this the activity that the static host methods act on. */
    public void attach() {
        current = this;
    }

    /** Stops the timers; notices that were still due are never sent. */
    public synchronized void close() {
        closed = true;
        if (current == this) current = null;
        stopTimer();
    }

    /** One setting of the host; false when the key is unknown or the value malformed. */
    public synchronized boolean setOption(String key, String value) {
        try {
            switch (key) {
                case "adType": adType = Integer.parseInt(value); return true;
                case "languageType": languageType = Integer.parseInt(value); return true;
                case "videosFail": videosFail = Boolean.parseBoolean(value); return true;
                case "videoMillis": videoMillis = Math.max(0, Long.parseLong(value)); return true;
                case "toastMillis": toastMillis = Math.max(0, Long.parseLong(value)); return true;
                case "dialogMillis": dialogMillis = Math.max(0, Long.parseLong(value)); return true;
                case "interstitialMillis":
                    interstitialMillis = Math.max(0, Long.parseLong(value));
                    return true;
                case "videosBreak": videosBreak = Boolean.parseBoolean(value); return true;
                case "dialogAnswer":
                    if (!value.equals("confirm") && !value.equals("cancel") && !value.equals("wait"))
                        return false;
                    dialogAnswer = value;
                    return true;
                case "nativeAdData": nativeAdData = value; return true;
                case "noticeObject": noticeObject = value; return true;
                case "failing":
                    // Host methods that throw when called, like a host whose ad network broke.
                    failing.clear();
                    if (!value.isEmpty()) failing.addAll(Arrays.asList(value.split(",")));
                    return true;
                default: return false;
            }
        } catch (NumberFormatException e) {
            return false;
        }
    }

    // --- instance methods the game asks the activity -----------------------------------------------

    /** The ad switch: 0 turns ads off, 1 to 3 pick the interstitial pacing. */
    public synchronized int getGGtype() {
        enter("getGGtype", "");
        return adType;
    }

    /** The language of the phone: 1 Chinese, 2 English. */
    public synchronized int getLanguageType() {
        enter("getLanguageType", "");
        return languageType;
    }

    // --- static host methods ---------------------------------------------------------------------

    public static void showBanner() {
        activity().banner("showBanner", true);
    }

    public static void hideBanner() {
        activity().banner("hideBanner", false);
    }

    public static void showInsert() {
        activity().interstitial("showInsert", "");
    }

    public static void showInsertId(String id) {
        activity().interstitial("showInsertId", id);
    }

    public static void showInsertSzie(int size) {
        activity().interstitial("showInsertSzie", Integer.toString(size));
    }

    public static void FullScreenVideo() {
        activity().fullScreenVideo();
    }

    public static void showVideo() {
        activity().rewardedVideo();
    }

    public static void showNative(int x, int y, int size) {
        activity().nativeAd(x, y, size);
    }

    public static void hideNative() {
        activity().nativeAd(-1, -1, 0);
    }

    public static void showNativeImage_self() {
        activity().nativeImage("showNativeImage_self", "");
    }

    public static void showNativeImage_selfId(String id) {
        activity().nativeImage("showNativeImage_selfId", id);
    }

    public static void nativeImageBtnClicked_self() {
        activity().enter("nativeImageBtnClicked_self", "");
    }

    public static void enterVivoGameCenter() {
        activity().dialog("enterVivoGameCenter", "游戏中心 · Game centre",
                "enterVivoGameCenterSucccess");
    }

    public static void androidToast(String text) {
        activity().showToast(text);
    }

    public static void more() {
        activity().page("more", "更多游戏 · More games");
    }

    public static void yszc() {
        activity().page("yszc", "隐私政策 · Privacy policy");
    }

    public static void slts(int age, String content) {
        activity().page("slts", "适龄提示 " + age + "+ · Age rating " + age + "+: " + content);
    }

    public static void onEvent(String text) {
        activity().enter("onEvent", text);
    }

    public static void exitGame() {
        activity().dialog("exitGame", "退出游戏 · Exit game", "corvaExitGame");
    }

    // --- what the player does on the host's screens -------------------------------------------------

    /** Closes the playing video; a rewarded one closed early pays nothing. */
    public synchronized void closeVideo() {
        if (video == Video.NONE) return;
        boolean rewarded = video == Video.REWARDED;
        video = Video.NONE;
        ++videoSerial;
        coverChanged();
        if (rewarded) notice("onVideoClose", "");
    }

    /** Closes the interstitial on the screen. */
    public synchronized void closeInterstitial() {
        if (!interstitialShown) return;
        interstitialShown = false;
        ++interstitialSerial;
        coverChanged();
    }

    // --- the host's behaviour ----------------------------------------------------------------------

    private static HostActivity activity() {
        HostActivity a = current;
        if (a == null) throw new IllegalStateException("no host activity is attached");
        return a;
    }

    /** Logs the call and throws when the method is set to fail. */
    private void enter(String method, String arg) {
        hostLog(arg.isEmpty() ? method : method + " " + arg);
        if (failing.contains(method))
            throw new IllegalStateException("host method " + method + " failed");
    }

    private void notice(String method, String arg) {
        if (closed) return;
        sendMessage(noticeObject, method, arg);
    }

    private synchronized void banner(String method, boolean shown) {
        enter(method, "");
        bannerShown = shown;
    }

    /** A card over the whole screen that the stand-in player closes after a moment. */
    private synchronized void interstitial(String method, String arg) {
        enter(method, arg);
        // Never over a playing video, and one card at a time.
        if (video != Video.NONE) {
            hostLog("no interstitial over a video");
            return;
        }
        if (interstitialShown) return;
        interstitialShown = true;
        final int serial = ++interstitialSerial;
        coverChanged();
        runLater(interstitialMillis, () -> interstitialTimedOut(serial));
    }

    private synchronized void interstitialTimedOut(int serial) {
        if (serial == interstitialSerial) closeInterstitial();
    }

    /** Reports to the game when the first full-screen screen comes up or the last one goes. */
    private void coverChanged() {
        boolean covered = video != Video.NONE || interstitialShown;
        if (covered == coverReported || closed) return;
        coverReported = covered;
        hostLog(covered ? "covers the game" : "uncovers the game");
        nativeCover(covered);
    }

    private synchronized void fullScreenVideo() {
        enter("FullScreenVideo", "");
        if (video != Video.NONE) return;
        playVideo(Video.FULL_SCREEN);
    }

    private synchronized void rewardedVideo() {
        enter("showVideo", "");
        if (video != Video.NONE) {
            hostLog("a video is already playing");
            return;
        }
        if (videosFail) {
            notice("onVideoFailed", "");
            return;
        }
        playVideo(Video.REWARDED);
        notice("onVideoShow", "");
    }

    private void playVideo(Video kind) {
        video = kind;
        coverChanged();
        final int serial = ++videoSerial;
        runLater(videoMillis, () -> videoEnded(serial));
    }

    private synchronized void videoEnded(int serial) {
        if (serial != videoSerial || video == Video.NONE) return;  // closed or replaced meanwhile
        boolean rewarded = video == Video.REWARDED;
        video = Video.NONE;
        coverChanged();
        if (videosBreak) {
            // The ad network lost the video before its end: a rewarded one pays nothing.
            hostLog("video broke off");
            if (rewarded) notice("onVideoFailed", "");
            return;
        }
        hostLog("video ended");
        if (rewarded) notice("onVideoComplete", "");
    }

    private synchronized void nativeAd(int x, int y, int size) {
        if (size > 0) {
            enter("showNative", x + " " + y + " " + size);
            nativeShown = true;
        } else {
            enter("hideNative", "");
            nativeShown = false;
        }
    }

    private synchronized void nativeImage(String method, String id) {
        enter(method, id);
        notice("onRetrurnBtnStr", nativeAdData);
    }

    private synchronized void showToast(String text) {
        enter("androidToast", text);
        toast = text;
        final int serial = ++toastSerial;
        runLater(toastMillis, () -> toastEnded(serial));
    }

    private synchronized void toastEnded(int serial) {
        if (serial == toastSerial) toast = "";
    }

    private synchronized void page(String method, String title) {
        enter(method, title);
    }

    /** A dialog that the stand-in player answers after a moment; confirming sends the notice. */
    private synchronized void dialog(String method, String title, String onConfirm) {
        enter(method, title);
        if (dialogOpen) return;
        dialogOpen = true;
        if (dialogAnswer.equals("wait")) return;
        final boolean confirm = dialogAnswer.equals("confirm");
        runLater(dialogMillis, () -> dialogAnswered(confirm, onConfirm));
    }

    private synchronized void dialogAnswered(boolean confirm, String onConfirm) {
        if (!dialogOpen) return;
        dialogOpen = false;
        if (confirm) notice(onConfirm, "");
    }

    // --- what the host shows (the desktop run's log and tests read these) ---------------------------

    public synchronized boolean videoPlaying() {
        return video != Video.NONE;
    }

    public synchronized boolean interstitialShown() {
        return interstitialShown;
    }

    /** What the host last told the game: a full-screen screen of its own covers it. */
    public synchronized boolean covering() {
        return coverReported;
    }

    public synchronized boolean bannerShown() {
        return bannerShown;
    }

    public synchronized boolean nativeShown() {
        return nativeShown;
    }

    public synchronized String toast() {
        return toast;
    }
}
