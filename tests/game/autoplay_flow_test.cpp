// The windowed autopilot plays the whole game with the desktop host's screens up: from the
// start-up screen through the menu into rounds, closing the interstitials that pause the game and
// the round's popups, and back through the end panel, round after round.
#include <gtest/gtest.h>

#include "app/autoplay_flow.h"
#include "game/arena/round/game_manager.h"
#include "game/menus/menu_control.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"

TEST(AutoplayFlow, PlaysRoundAfterRoundThroughTheMenuAndTheAds) {
    platform::EngineOptions o;
    o.makeHost = platform::DesktopHost::factory();
    o.seed = 2;
    platform::Engine engine(o);
    platform::World& world = engine.world();
    auto& host = *engine.hostAs<platform::DesktopHost>();
    ASSERT_TRUE(world.loadSceneNow("Startup"));

    AutoplayFlow flow;
    int arenaLoads = 0, interstitials = 0, popupsClosed = 0;
    double popupSince = -1.0;
    std::string scene = world.sceneName();
    bool wasShown = false;
    double coveredSince = -1.0;
    const long frames = static_cast<long>(900.0 / o.frameTime);
    for (long i = 0; i < frames && flow.roundsPlayed() < 2; ++i) {
        flow.drive(world, engine.input(), &host);
        engine.step();
        if (world.sceneName() != scene) {
            scene = world.sceneName();
            if (scene.rfind("Game", 0) == 0) ++arenaLoads;
        }
        const bool shown = host.interstitialShown();
        if (shown && !wasShown) {
            ++interstitials;
            coveredSince = world.time().unscaledTime;
        }
        // Closed within a moment, never left to hold the game.
        if (shown) {
            ASSERT_LT(world.time().unscaledTime - coveredSince, 1.0);
        }
        wasShown = shown;
        // A popup is read for a moment, then tapped away; the round goes on under it.
        bool popupUp = false;
        if (const MenuControl* menu = world.findComponent<MenuControl>())
            for (const auto* popup : {&menu->StartPopup, &menu->KillPopup1, &menu->KillPopup2})
                if (const platform::GameObject* g = popup->get(); g && g->activeInHierarchy())
                    popupUp = true;
        if (popupUp && popupSince < 0.0) popupSince = world.time().unscaledTime;
        if (popupUp) {
            ASSERT_LT(world.time().unscaledTime - popupSince, flow.popupSeconds + 1.0);
        }
        if (!popupUp && popupSince >= 0.0) {
            ++popupsClosed;
            popupSince = -1.0;
        }
    }
    EXPECT_EQ(flow.roundsPlayed(), 2);
    EXPECT_GE(arenaLoads, 2);
    EXPECT_GE(popupsClosed, 2);   // the start popup of each round at least
    EXPECT_GT(interstitials, 0);  // the end panel asks for one, and the overseas pacing does
    EXPECT_FALSE(world.suspended());
}
