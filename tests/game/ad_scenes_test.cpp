// The ad and language objects in the real scenes: every screen reads Chinese in domestic mode,
// and on the desktop host a self-rendered ad runs its whole path (data, download, decoding,
// sprite, click) against the host's own loopback picture server.
#include <gtest/gtest.h>

#include "game/services/ads/native_selfad.h"
#include "game/services/language/language_manager.h"
#include "platform/host/desktop_host.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/menu_scene.h"
#include "scenes/startup_scene.h"
#include "tests/game/ad_components_fixture.h"

using namespace adtest;
using platform::GameObject;

namespace {

// Each test boots its own engine at the start-up scene through open() and goes on to the menu with
// toMenu(). The helpers read texts and visibility by object path, so a renamed scene object fails
// here as well as a wrong text.
class AdScenes : public ::testing::Test {
  protected:
    // The market override travels inside the engine options because the world it is written to
    // does not exist until the engine is built. A desktop host is put in only on request;
    // otherwise the engine keeps its default one.
    void open(gnhw market, bool desktopHost = false) {
        platform::EngineOptions o;
        o.prepareWorld = [market](platform::World& w) {
            ADManager::run(w).marketOverride = market;
        };
        if (desktopHost) o.makeHost = platform::DesktopHost::factory();
        o.host.languageType = market == gnhw::EN ? 2 : 1;
        engine = std::make_unique<platform::Engine>(o);
        world().setSceneRegistry(&platform::SceneRegistry::global());
        ASSERT_TRUE(world().loadSceneNow(scenes::kStartupScene));
        // One frame runs before the caller reads any text or visibility.
        engine->step();
    }
    // Five simulated seconds are enough for the start-up scene to hand over to the menu by itself.
    // The extra frame gives the menu one more update before it is looked at.
    void toMenu() {
        engine->runFor(5.0f);
        ASSERT_EQ(world().sceneName(), scenes::kMenuScene);
        engine->step();
    }
    platform::World& world() { return engine->world(); }
    GameObject& canvas() { return *world().find("Canvas"); }
    // The path is relative to the canvas of the current scene. A missing object is reported with
    // its path and read as an empty text, so the test goes on; an object that is found must carry
    // a UiText.
    std::string text(const char* path) {
        GameObject* g = canvas().findChild(path);
        EXPECT_TRUE(g) << path;
        return g ? g->get<platform::UiText>()->text : "";
    }
    // This asks for the state in the hierarchy, so an active object under an inactive parent
    // counts as hidden.
    bool visible(const char* path) {
        GameObject* g = canvas().findChild(path);
        EXPECT_TRUE(g) << path;
        return g && g->activeInHierarchy();
    }

    // Members are destroyed in reverse order, so a capture declared before the engine covers the
    // engine's whole life, its shutdown included.
    platform::LogCapture logs;
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace

TEST_F(AdScenes, DomesticScreensReadChinese) {
    open(gnhw::CN);
    EXPECT_EQ(text("Title"), "生物竞技场");
    EXPECT_EQ(text("Loading"), "加载中...");
    EXPECT_TRUE(world().find("Canvas_AD")->findChild("Image")->activeSelf());  // the splash logo
    toMenu();
    EXPECT_EQ(text("MainMenu/PlayButton/PlayButtonText"), "开始");
    EXPECT_EQ(text("MainMenu/MergeButton/MergeButtonText"), "合成");
    EXPECT_EQ(text("MainMenu/NicknameCaption"), "昵称");
    EXPECT_EQ(text("MainMenu/StageName"), "草地");
    EXPECT_EQ(text("MainMenu/Lock/LockHint"), "已玩局数");
    EXPECT_EQ(
        canvas().findChild("MainMenu/PlayButton/PlayButtonText")->get<platform::UiText>()->font,
        LanguageManager::instance(world())->font);
    EXPECT_TRUE(visible("MainMenu/GameCentre/GameCentreButton"));
    EXPECT_EQ(text("MainMenu/GameCentre/GameCentreButton/Text"), "每日奖励");
    EXPECT_TRUE(visible("MainMenu/HostPages/PrivacyButton"));
    EXPECT_EQ(text("MainMenu/HostPages/PrivacyButton/Text"), "隐私政策");
    EXPECT_FALSE(visible("MainMenu/HostPages/MoreButton"));  // this build has no "more" page
    EXPECT_TRUE(visible("LoadingCover"));                    // the first menu of the launch
    engine->runFor(2.1f);
    EXPECT_FALSE(visible("LoadingCover"));

    world().loadScene("Game0");
    // Two frames pass between the request for the scene and the check, so that the change is over
    // and the caption has been set.
    engine->step();
    engine->step();
    EXPECT_EQ(text("UI/lvlCaption"), "等级");
}

TEST_F(AdScenes, OverseasScreensStayEnglishWithoutDomesticButtons) {
    open(gnhw::EN);
    EXPECT_EQ(text("Title"), "CREATURE ARENA");
    toMenu();
    EXPECT_EQ(text("MainMenu/PlayButton/PlayButtonText"), "PLAY");
    EXPECT_EQ(text("MainMenu/StageName"), "Grass");
    EXPECT_FALSE(visible("MainMenu/GameCentre/GameCentreButton"));
    EXPECT_FALSE(visible("MainMenu/HostPages/PrivacyButton"));
    EXPECT_FALSE(visible("LoadingCover"));
    // The start-up scene and the menu have both been loaded by now, and a second manager left by
    // the change would show up in these counts.
    EXPECT_EQ(world().findComponents<LanguageManager>().size(), 1u);
    EXPECT_EQ(world().findComponents<ADManager>().size(), 1u);
}

TEST_F(AdScenes, TheDesktopHostsOwnAdRunsTheWholePath) {
    open(gnhw::EN, /*desktopHost=*/true);
    toMenu();
    GameObject& card = *canvas().findChild("MainMenu/NativeAd");
    Native_Selfad& ad = *card.get<Native_Selfad>();
    // The pictures come over a real connection, so simulated time alone does not bring them: each
    // pass waits on the downloads, then steps a frame to take in what has arrived. The loop ends
    // once both sprites are set, and the asserts after it catch one that ran out of passes.
    for (int i = 0; i < 1000 && !(ad.bg->sprite && ad.logo->sprite); ++i) {
        engine->downloads().waitForActivity(2);
        engine->step();
    }
    ASSERT_TRUE(ad.bg->sprite);
    ASSERT_TRUE(ad.logo->sprite);
    EXPECT_TRUE(ad.bg->gameObject().activeInHierarchy());
    EXPECT_EQ(ad.bg->sprite->width(), 480);      // the host's JPEG
    EXPECT_EQ(ad.logo->sprite->width(), 96);     // its PNG logo
    EXPECT_EQ(ad.adtext->text, "View details");  // the overseas market's language
    EXPECT_GE(engine->hostAs<platform::DesktopHost>()->pictureServer()->served(), 2);

    // The click has to hide the ad's background object itself, not merely a parent, hence the
    // check of its own active flag.
    ad.bg->gameObject().get<platform::UiButton>()->click();
    EXPECT_FALSE(ad.bg->gameObject().activeSelf());
    EXPECT_TRUE(logs.contains("self-rendered ad clicked"));
}

namespace {

/// Paths of what the menu's canvas draws, other than the white sheet of the fades.
std::vector<std::string> drawnUnderTheWhite(GameObject& canvas) {
    std::vector<std::string> out;
    // An explicit stack replaces recursion in this walk of the tree. The order of the result
    // follows the stack and means nothing to the callers.
    std::vector<GameObject*> open{&canvas};
    while (!open.empty()) {
        GameObject* g = open.back();
        open.pop_back();
        // Children are pushed further down, so skipping an object here skips its whole subtree
        // too.
        if (!g->activeInHierarchy() || g->name() == "WhiteBg") continue;
        const auto* image = g->get<platform::UiImage>();
        const auto* text = g->get<platform::UiText>();
        // An enabled text that is empty draws nothing and is not counted. The entry is the
        // object's own name, so objects of the same name give repeated entries.
        if ((image && image->enabled()) || (text && text->enabled() && !text->text.empty()))
            out.push_back(g->name());
        for (platform::Transform* c : g->transform().children())
            open.push_back(&c->gameObject());
    }
    return out;
}

}  // namespace

TEST_F(AdScenes, NothingOfTheMenuShowsThroughTheFadeIntoTheRound) {
    for (const gnhw market : {gnhw::EN, gnhw::CN}) {
        // The second pass builds its new engine before the assignment destroys the first one, so
        // the two exist together for a moment.
        open(market, /*desktopHost=*/true);
        toMenu();
        engine->runFor(2.5f);  // the domestic loading cover and the host's ad picture
        const std::string where = market == gnhw::EN ? "en: " : "cn: ";
        // The ad card, and in the domestic market the host's buttons, are there to hide.
        EXPECT_TRUE(visible("MainMenu/NativeAd/bg")) << where;
        // This guards the check after the click: an empty list there proves something only if the
        // same walk finds plenty here.
        EXPECT_GT(drawnUnderTheWhite(canvas()).size(), 10u) << where;
        canvas().findChild("MainMenu/PlayButton")->get<platform::UiButton>()->click();
        engine->step();
        ASSERT_EQ(world().sceneName(), scenes::kMenuScene) << where;  // still fading
        for (const std::string& name : drawnUnderTheWhite(canvas()))
            ADD_FAILURE() << where << name << " shows under the fade";
    }
}
