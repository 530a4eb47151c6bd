/*
 * Loads small scenes that lack what Autopilot requires, then the real ones, and reads the captured
 * log to see what was reported. In a broken scene the log must carry the exact line that names the
 * missing object or component, and the asking component must end up disabled. In a real scene no
 * line with the tag Scene may appear while it runs for three seconds.
 */
#include <gtest/gtest.h>

#include "game/arena/creatures/autopilot.h"
#include "game/arena/round/game_manager.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace {

// A scene that forgot its round manager and joystick, and one whose "GameManager" is only a name.
platform::SceneRegistry brokenScenes() {
    platform::SceneRegistry r;
    r.add("NoRound", [](platform::World& w) { w.create("Pilot").add<Autopilot>(); });
    r.add("WrongRound", [](platform::World& w) {
        w.create(std::string(names::kGameManager));
        w.create(std::string(names::kJoystick));
        w.create("Pilot").add<Autopilot>();
    });
    return r;
}

}  // namespace

TEST(Require, AMissingObjectNamesItselfTheSceneAndTheAskerAndTheAskerDoesNotStart) {
#ifndef NDEBUG
    // GTEST_SKIP returns from the test, so nothing below runs in a debug build.
    GTEST_SKIP() << "debug builds stop at the assertion instead";
#endif
    // The world gets a pointer to this registry, so it is made before the engines and outlives
    // them.
    const platform::SceneRegistry scenes = brokenScenes();
    struct Case {
        const char* scene;
        const char* line;
    } cases[] = {
        {"NoRound", "scene \"NoRound\" has no object \"GameManager\", needed by \"Pilot\""},
        {"WrongRound",
         "object \"GameManager\" of scene \"WrongRound\" has no GameManager, needed by \"Pilot\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        platform::Engine engine;
        engine.world().setSceneRegistry(&scenes);
        // The capture is in place before the load, so lines written while the scene starts are
        // caught.
        platform::LogCapture log;
        ASSERT_TRUE(engine.world().loadSceneNow(c.scene));
        engine.step();
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_TRUE(log.contains("\"Pilot\" does not start: its scene is missing objects"));
        auto* pilot = engine.world().find("Pilot")->get<Autopilot>();
        EXPECT_FALSE(pilot->enabled());
    }
}

TEST(Require, EveryRealSceneHoldsWhatItsComponentsRequire) {
    for (const char* scene : {"Startup", "Menu", "Merge", "Game0", "Game1"}) {
        SCOPED_TRACE(scene);
        platform::Engine engine;
        platform::LogCapture log;
        ASSERT_TRUE(engine.world().loadSceneNow(scene));
        engine.runFor(3.0f);
        for (const platform::LogLine& line : log.lines())
            EXPECT_NE(line.tag, "Scene") << line.text;
    }
}
