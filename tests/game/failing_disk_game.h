#pragma once
// The whole game played on the real background store over a disk that refuses what a test says
// (`FailingDisk`), with the frames in which the game learns of the disk's answers.

#include <memory>
#include <string>

#include "game/common/settings_keys.h"
#include "game/menus/menu_manager.h"
#include "game/menus/merge_system.h"
#include "game/menus/on_cell.h"
#include "platform/ui/ui_text.h"
#include "tests/game/whole_game_fixture.h"
#include "tests/support/failing_disk.h"

namespace testing_game {

class FailingDiskGame : public WholeGameDriver {
  protected:
    ~FailingDiskGame() override { engine.reset(); }

    void make() {
        engine.reset();
        disk = std::make_unique<FailingDisk>();
        makeEngine(2);
        outcomes.store = &disk->store();
        world().addSystem(&outcomes);
        useStore(disk->store());
    }
    /// Gold and a board with cells "1" and "2" filled, committed before the game starts.
    void storeStart(int startGold) {
        settings().setInt(keys::kGold, startGold);
        settings().setInt(keys::kFirstSettings, 1);
        for (int n = 1; n <= MergeSystem::kSetupCells; ++n)
            settings().setInt(keys::skinCellKey(std::to_string(n)), n <= 2 ? 0 : OnCell::kEmpty);
        disk->settle();
    }
    /// A fresh game with `startGold` and the two-creature board stored, at the main menu.
    void openMenuWith(int startGold) {
        make();
        storeStart(startGold);
        toMenu();
    }
    /// Lets the held writes reach the disk and runs the frames in which the game learns of
    /// them (twice over: an answer may make a write of its own).
    void diskCatchesUp() {
        for (int i = 0; i < 2; ++i) {
            disk->settle();
            engine->step();
            engine->step();
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step();
    }
    std::string menuGoldLabel() { return world().findComponent<MenuManager>()->gold->text; }
    std::string boardGoldLabel() { return element("GoldText").get<platform::UiText>()->text; }

    std::unique_ptr<FailingDisk> disk;
    FailingDisk::Outcomes outcomes;
};

}  // namespace testing_game
