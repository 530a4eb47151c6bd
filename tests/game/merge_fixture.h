#pragma once
// The merge board scene, loaded as the game loads it and played through the real pointer path:
// the pointer is set on the input, a frame runs, and the board casts its ray from the camera.

#include <string>

#include "game/common/settings_keys.h"
#include "game/menus/merge_system.h"
#include "game/menus/on_cell.h"
#include "game/services/analytics/metrica.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/camera.h"
#include "platform/ui/ui_rect.h"
#include "scenes/merge_scene.h"
#include "tests/game/game_fixture.h"

namespace testing_game {

class MergeFixture : public GameFixture {
  protected:
    MergeFixture() {
        addScene(scenes::kMergeScene, scenes::buildMergeScene);
        for (const char* name : {"Menu", "Game0", "Game1"})
            addStub(name);
    }

    /// The analytics host object as the start-up scene leaves it: started, surviving, its
    /// start-up timer spent.
    Metrica& addAnalyticsHost() {
        Metrica& m = world().create(Metrica::kHostName).add<Metrica>();
        m.timerLoad = Metrica::kTimerSpent;
        engine.step();
        return m;
    }

    /// A board that has run its first-time setup, with `ranks[i]` in cell i + 1 (the rest empty).
    void storeBoard(std::initializer_list<int> ranks, int curSkin = 0) {
        settings().setInt(keys::kFirstSettings, 1);
        settings().setInt(keys::kCurSkin, curSkin);
        for (int n = 1; n <= MergeSystem::kSetupCells; ++n)
            settings().setInt(keys::skinCellKey(std::to_string(n)), OnCell::kEmpty);
        int n = 1;
        for (int r : ranks)
            settings().setInt(keys::skinCellKey(std::to_string(n++)), r);
    }

    /// Loads the board and runs its first frame (its start and first refresh).
    void open() {
        ASSERT_TRUE(world().loadSceneNow(scenes::kMergeScene));
        engine.step();
    }

    MergeSystem& board() { return *world().find(scenes::kMergeBoardName)->get<MergeSystem>(); }
    OnCell& cell(int n) {
        return *world().find(scenes::kMergeBoardName)->findChild(std::to_string(n))->get<OnCell>();
    }
    int stored(int n) { return settings().getInt(keys::skinCellKey(std::to_string(n))); }
    int plays(const std::string& object) {
        return world().find(object)->get<platform::AudioSource>()->playCount();
    }

    /// Where a world point shows on the screen, pixels.
    platform::Vec2 screenOf(platform::Vec3 p) {
        const platform::Camera* cam = platform::Camera::main(world());
        return platform::Vec2(cam->worldToScreen(p, engine.input().screenSize()));
    }
    platform::Vec2 screenOf(const std::string& object) {
        return screenOf(world().find(object)->transform().position());
    }
    platform::Vec2 screenOfCell(int n) { return screenOf(cell(n).transform().position()); }
    /// The centre of a screen UI element, pixels.
    platform::Vec2 screenOfUi(const std::string& object) {
        const platform::UiBox box = world().find(object)->get<platform::UiRect>()->box();
        return engine.input().canvasToScreen(box.center());
    }

    /// One frame with the pointer held (or not) at `p`.
    void pointer(bool held, platform::Vec2 p) {
        engine.input().setPointer(held, p);
        engine.step();
    }
    void tap(platform::Vec2 p) {
        pointer(true, p);
        pointer(false, p);
    }
    /// Presses at `from`, moves to `to` over two frames and releases there.
    void drag(platform::Vec2 from, platform::Vec2 to) {
        pointer(true, from);
        pointer(true, (from + to) * 0.5f);
        pointer(true, to);
        pointer(false, to);
    }
    void dragCell(int from, int to) { drag(screenOfCell(from), screenOfCell(to)); }
};

}  // namespace testing_game
