// The start-up scene: the analytics host object, which outlives every scene and opens the main
// menu after its start-up timer, and the splash screen shown meanwhile.
#include "scenes/startup_scene.h"

#include <algorithm>

#include "game/services/analytics/metrica.h"
#include "game/services/language/translate_object.h"
#include "platform/scene/camera.h"
#include "scenes/ad_scene_objects.h"
#include "scenes/ui_sheet.h"

namespace scenes {

namespace {

using platform::Vec2;
using platform::Vec4;

// --- design values ------------------------------------------------------------------------------
const Vec4 kBackground{0.13f, 0.42f, 0.27f, 1.0f};
const Vec4 kTitleColour{1.0f, 0.93f, 0.55f, 1.0f};
const Vec4 kBarBack{0.0f, 0.0f, 0.0f, 0.35f};
const Vec4 kBarFill{1.0f, 0.85f, 0.3f, 1.0f};
const char* const kTitle = "CREATURE ARENA";
const char* const kSubtitle = "Eat, grow, evolve";
const char* const kLoading = "Loading...";

/// Fills the splash's loading bar as the analytics sender's start-up timer runs.
class SplashBar : public platform::Component {
  protected:
    void update() override {
        auto* fill = gameObject().get<platform::UiImage>();
        const Metrica* metrica = Metrica::find(world());
        if (!fill || !metrica) return;
        const float t =
            metrica->timerLoad < 0.0f ? 1.0f : metrica->timerLoad / Metrica::kStartupSeconds;
        fill->fillAmount = std::clamp(t, 0.0f, 1.0f);
    }
};

void buildSplash(platform::World& w) {
    platform::GameObject& canvas = ui::canvas(w);
    canvas.add<TranslateObject>();
    ui::panel(w, "Background", canvas, {640, 360}, {1280, 720}, kBackground);
    auto& title = ui::text(w, "Title", canvas, {640, 290}, {1000, 110}, kTitle, 96, kTitleColour);
    title.outline = true;
    // Upright, the title may take two lines.
    ui::upright(title.gameObject(), {360, 520}, {680, 220});
    auto& subtitle = ui::text(w, "Subtitle", canvas, {640, 380}, {800, 50}, kSubtitle, 36);
    ui::upright(subtitle.gameObject(), {360, 680}, {680, 50});
    ui::panel(w, "LoadingBack", canvas, {640, 560}, {600, 26}, kBarBack, 13);
    platform::GameObject& bar =
        ui::panel(w, "LoadingFill", canvas, {640, 560}, {600, 26}, kBarFill, 13);
    auto& fill = *bar.get<platform::UiImage>();
    fill.fill = platform::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    bar.add<SplashBar>();
    ui::text(w, "Loading", canvas, {640, 610}, {400, 40}, kLoading, 28);
}

}  // namespace

void buildStartupScene(platform::World& w) {
    platform::GameObject& camera = w.create("Main Camera");
    camera.add<platform::Camera>().clearColor = kBackground;

    // The analytics host object: it survives every scene change and opens the main menu.
    w.create(Metrica::kHostName).add<Metrica>();

    // The ad manager and the language manager survive every scene change; the language manager
    // asks the ad manager for the market, so it comes second.
    buildAdManagerObject(w);
    buildLanguageManagerObject(w);

    buildSplash(w);
}

namespace {
const platform::SceneRegistration kRegistration(kStartupScene, buildStartupScene);
}  // namespace

}  // namespace scenes
