// The stage selection of the main menu: the lock by rounds started, the stored stage and the wrap
// of the arrows.
#include <gtest/gtest.h>

#include "game/common/settings_keys.h"
#include "game/menus/menu_manager.h"
#include "game/menus/select_location.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"
#include "scenes/menu_scene.h"
#include "tests/game/game_fixture.h"

namespace keys = keys;

namespace {

class SelectLocationTest : public testing_game::GameFixture {
  protected:
    SelectLocationTest() { addScene(scenes::kMenuScene, scenes::buildMenuScene); }

    void openMenu(int rounds) {
        settings().setInt(keys::kLvlCount, rounds);
        ASSERT_TRUE(world().loadSceneNow(scenes::kMenuScene));
        engine.step();
    }
    SelectLocation& selection() { return *world().findComponent<SelectLocation>(); }
    void press(const char* arrow) { world().find(arrow)->get<platform::UiButton>()->click(); }
    void forward() { press("ArrowForward"); }
    void back() { press("ArrowBack"); }
    int clicks() {
        return world().find(MenuManager::kObjectName)->get<platform::AudioSource>()->playCount();
    }
    bool playShown() { return selection().b_play->activeSelf(); }
    bool lockShown() { return selection().lockObjects->activeSelf(); }
};

}  // namespace

TEST_F(SelectLocationTest, OpeningShowsGrassAndStoresItWhateverWasStored) {
    settings().setInt(keys::kStageNum, 1);
    openMenu(40);
    EXPECT_EQ(selection().stage, 0);
    EXPECT_EQ(selection().stageName->text, "Grass");
    EXPECT_TRUE(playShown());
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(settings().getInt(keys::kStageNum), 0);
}

TEST_F(SelectLocationTest, SandStaysLockedAtNineteenRounds) {
    openMenu(19);
    forward();
    EXPECT_EQ(selection().stageName->text, "Sand");
    EXPECT_FALSE(playShown());
    EXPECT_TRUE(lockShown());
    EXPECT_EQ(selection().t_count->text, "19 / 20");
    EXPECT_EQ(settings().getInt(keys::kStageNum), 0) << "a locked stage is never stored";
    EXPECT_EQ(selection().stagesVisual->transform().position(), platform::Vec3(100, 0, 0));
}

TEST_F(SelectLocationTest, SandOpensAtTwentyRounds) {
    openMenu(20);
    forward();
    EXPECT_EQ(selection().stageName->text, "Sand");
    EXPECT_TRUE(playShown());
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(settings().getInt(keys::kStageNum), 1);

    back();  // grass again: stored again
    EXPECT_EQ(settings().getInt(keys::kStageNum), 0);
    EXPECT_EQ(selection().stagesVisual->transform().position(), platform::Vec3(0, 0, 0));
}

TEST_F(SelectLocationTest, ArrowsWrapToTheOtherEndAndEveryPressClicks) {
    openMenu(0);
    back();  // from grass back to the last stage
    EXPECT_EQ(selection().stage, 1);
    forward();  // from the last stage on to grass
    EXPECT_EQ(selection().stage, 0);
    forward();
    EXPECT_EQ(selection().stage, 1);
    EXPECT_EQ(clicks(), 3);
}

TEST_F(SelectLocationTest, WrapJumpsRatherThanTakingARemainder) {
    openMenu(100);
    SelectLocation& s = selection();
    s.maxStage = 3;
    s.stageNames = {"a", "b", "c", "d"};
    s.stage = 1;
    s.b_arrow(5);  // past the end: to 0, not to (1 + 5) mod 4 = 2
    EXPECT_EQ(s.stage, 0);
    s.b_arrow(-3);  // before the start: to the last stage
    EXPECT_EQ(s.stage, 3);
    EXPECT_EQ(settings().getInt(keys::kStageNum), 3);
}

TEST_F(SelectLocationTest, TheRoundCountIsReadOncePerOpening) {
    openMenu(0);
    // The progress code during the menu shows only at the next opening.
    settings().setInt(keys::kLvlCount, 19);
    forward();
    EXPECT_EQ(selection().t_count->text, "0 / 20");
    openMenu(19);
    forward();
    EXPECT_EQ(selection().t_count->text, "19 / 20");
}
