// The message line does not show through the pause panel, and comes back when the game resumes.
#include <gtest/gtest.h>

#include "game/arena/hud/info_text.h"
#include "game/menus/menu_control.h"
#include "tests/game/staged_screen.h"

namespace {

class PauseMessage : public StagedScreenTest {};

TEST_F(PauseMessage, TheMessageLineHidesUnderThePausePanel) {
    const auto engine = stage(gnhw::EN, {"Game0", "Pause"});
    ASSERT_TRUE(engine);
    platform::World& w = engine->world();
    platform::GameObject* info = nullptr;
    for (const auto& o : w.objects())
        if (o->get<InfoText>()) info = o.get();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->activeInHierarchy());
    w.findComponents<MenuControl>().front()->Resume();
    engine->step();
    EXPECT_TRUE(info->activeInHierarchy());
    info->get<InfoText>()->ShowText("Speed +1", 0);
    w.findComponents<MenuControl>().front()->OpenPausePanel();
    engine->step();
    EXPECT_FALSE(info->activeInHierarchy());
}

}  // namespace
