#pragma once
// The desktop host's screens, built from the engine's own UI components on a canvas that draws
// over every game canvas and survives scene changes: a banner strip, a host-drawn native ad, an
// interstitial card, the video player, a toast, a page (the host's "more", "yszc" and notice pages)
// and a two-button dialog (game centre, exit). Every surface starts hidden.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace platform {

/// Operations that the overlay's buttons run.
struct HostOverlayActions {
    std::function<void()> closeInterstitial;
    std::function<void()> closeVideo;
    std::function<void()> closePage;
    std::function<void()> confirmDialog;
    std::function<void()> cancelDialog;
};

struct HostOverlay {
    /// Drawing order of the overlay canvas: above any canvas of the game.
    static constexpr int kSortingOrder = 1000;
    /// Name of the overlay's root object.
    static constexpr const char* kRootName = "HostOverlay";

    /// Builds the tree into `world`; the buttons run `actions`. Its texts are in Chinese when
    /// `languageType` is 1, otherwise in English.
    static HostOverlay build(World& world, HostOverlayActions actions, int languageType = 2);
    /// One side of a text written "中文 · English": the Chinese one for language type 1.
    static std::string inLanguage(std::string_view both, int languageType);
    /// Whether the tree still exists (a test may clear the world's objects).
    bool alive() const { return static_cast<bool>(root); }
    /// Unbinds every button, so that a host that goes away leaves no dangling operation.
    void unbind();

    Ref<GameObject> root;
    Ref<GameObject> banner;
    Ref<GameObject> native;
    Ref<UiRect> nativeRect;
    Ref<GameObject> interstitial;
    Ref<GameObject> video;
    Ref<UiText> videoTitle;
    Ref<UiText> videoCountdown;
    Ref<GameObject> toast;
    Ref<UiText> toastText;
    Ref<GameObject> page;
    Ref<UiText> pageTitle;
    Ref<UiText> pageBody;
    Ref<GameObject> dialog;
    Ref<UiText> dialogTitle;
    Ref<UiText> dialogBody;
    Ref<UiText> dialogConfirmLabel;
    Ref<UiButton> interstitialClose;
    Ref<UiButton> videoClose;
    Ref<UiButton> pageClose;
    Ref<UiButton> dialogConfirm;
    Ref<UiButton> dialogCancel;
};

}  // namespace platform
