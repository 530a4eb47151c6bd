// The start-up scene: the analytics host survives every scene change and opens the main menu
// once per run, 4.6 seconds of scaled time after it starts.
#include <gtest/gtest.h>

#include "game/common/settings_keys.h"
#include "game/menus/menu_manager.h"
#include "game/services/analytics/metrica.h"
#include "platform/ui/ui_input_field.h"
#include "scenes/menu_scene.h"
#include "scenes/startup_scene.h"
#include "tests/game/game_fixture.h"

namespace {

// The tests load the start-up scene, run the engine for a set time, then read the current scene's
// name, the build count of each scene and the Metrica component found in the world. The fixture
// pairs the real start-up scene with stubs for Menu and Game0, so its timing cases need no menu
// content. The StartupRealMenu cases set up their own engine and registry to run the hand-over
// into the real menu.
class StartupTest : public testing_game::GameFixture {
  protected:
    StartupTest() {
        addScene(scenes::kStartupScene, scenes::buildStartupScene);
        addStub("Menu");
        addStub("Game0");
    }
};

}  // namespace

TEST_F(StartupTest, MenuLoadsAfterFourPointSixSecondsOnce) {
    ASSERT_TRUE(world().loadSceneNow(scenes::kStartupScene));
    // The two runs bracket the delay: 4.5 s is still short of 4.6, and 0.2 s more makes 4.7, just
    // past it.
    engine.runFor(4.5f);
    EXPECT_EQ(world().sceneName(), scenes::kStartupScene);
    engine.runFor(0.2f);
    EXPECT_EQ(world().sceneName(), "Menu");
    EXPECT_EQ(builds["Menu"], 1);

    Metrica* m = Metrica::find(world());
    ASSERT_NE(m, nullptr) << "the host object outlives the start-up scene";
    EXPECT_EQ(m->timerLoad, Metrica::kTimerSpent);

    // Back to the menu from a round: the start-up timer never fires again.
    world().loadScene("Game0");
    engine.step();
    world().loadScene("Menu");
    // The second build comes from the explicit load; a timer firing again within these 10 seconds
    // would make it 3.
    engine.runFor(10.0f);
    EXPECT_EQ(builds["Menu"], 2);
    EXPECT_EQ(Metrica::find(world()), m);
}

TEST_F(StartupTest, PausedTimeDoesNotCountTowardsTheSplash) {
    // Time is stopped before the load, so not even the host's first frame adds scaled time.
    world().setTimeScale(0.0f);
    ASSERT_TRUE(world().loadSceneNow(scenes::kStartupScene));
    engine.runFor(10.0f);
    EXPECT_EQ(world().sceneName(), scenes::kStartupScene);
    world().setTimeScale(1.0f);
    engine.runFor(4.7f);
    EXPECT_EQ(world().sceneName(), "Menu");
}

TEST_F(StartupTest, TheCounterCopyIsTakenWhenTheHostStarts) {
    // Stored before the load because the host copies the counter once, as it starts.
    settings().setInt(keys::kLvlCount, 12);
    ASSERT_TRUE(world().loadSceneNow(scenes::kStartupScene));
    engine.step();
    ASSERT_NE(Metrica::find(world()), nullptr);
    EXPECT_EQ(Metrica::find(world())->lvl_count, 12);
}

TEST_F(StartupTest, ASecondStartupSceneBringsNoSecondSender) {
    ASSERT_TRUE(world().loadSceneNow(scenes::kStartupScene));
    engine.runFor(5.0f);
    Metrica* first = Metrica::find(world());
    ASSERT_TRUE(world().loadSceneNow(scenes::kStartupScene));
    // Longer than a fresh 4.6 s delay, so a second host running its own timer would raise the Menu
    // count to 2.
    engine.runFor(6.0f);
    EXPECT_EQ(world().findComponents<Metrica>().size(), 1u);
    EXPECT_EQ(Metrica::find(world()), first);
    EXPECT_EQ(builds["Menu"], 1);
}

TEST(StartupRealMenu, TheRunOpensTheRealMenuWithItsFirstStartSetup) {
    platform::Engine engine;
    platform::SceneRegistry registry;
    registry.add(scenes::kStartupScene, scenes::buildStartupScene);
    registry.add(scenes::kMenuScene, scenes::buildMenuScene);
    engine.world().setSceneRegistry(&registry);
    ASSERT_TRUE(engine.world().loadSceneNow(scenes::kStartupScene));
    engine.runFor(5.0f);
    EXPECT_EQ(engine.world().sceneName(), scenes::kMenuScene);
    EXPECT_NE(engine.world().find(MenuManager::kObjectName), nullptr);
    // Nothing in this test writes the key, so the 1 comes from the scenes that ran.
    EXPECT_EQ(engine.settings().getInt(keys::kFirstStart), 1);
}

TEST(StartupRealMenu, ProgressCodeLastsOnlyUntilTheNextReportedRound) {
    platform::Engine engine;
    engine.setAnalytics(std::make_unique<platform::RecordingAnalytics>());
    platform::SceneRegistry registry;
    registry.add(scenes::kStartupScene, scenes::buildStartupScene);
    registry.add(scenes::kMenuScene, scenes::buildMenuScene);
    engine.world().setSceneRegistry(&registry);
    // The host starts with this 3 and keeps it as its own copy.
    engine.settings().setInt(keys::kLvlCount, 3);
    ASSERT_TRUE(engine.world().loadSceneNow(scenes::kStartupScene));
    engine.runFor(5.0f);
    ASSERT_EQ(engine.world().sceneName(), scenes::kMenuScene);

    auto* menu = engine.world().find(MenuManager::kObjectName)->get<MenuManager>();
    menu->codes = DebugCodes{"4821lvup", "", "", ""};
    auto* field = engine.world().find(MenuManager::kInputFieldName)->get<platform::UiInputField>();
    field->setText("4821lvup");
    field->endEdit();
    EXPECT_EQ(engine.settings().getInt(keys::kLvlCount), 19);

    // The code raised only the stored value to 19. The report counts on from the host's copy, 3 +
    // 1 = 4, and overwrites the 19.
    Metrica::find(engine.world())->level_start(1, "01_grass", 999);
    EXPECT_EQ(engine.settings().getInt(keys::kLvlCount), 4);
}
