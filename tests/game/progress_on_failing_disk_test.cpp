// The stored progress besides gold on the game's background store when the disk refuses a write
// a frame or two after the game took it: the round counter never skips a round number and never
// shows a refused count, and a move on the merge board ends whole or not at all, with the board
// showing what the store holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/arena/hud/game_finish.h"
#include "game/common/settings_keys.h"
#include "game/menus/merge_system.h"
#include "game/menus/on_cell.h"
#include "platform/analytics/analytics.h"
#include "scenes/arena_templates.h"
#include "tests/game/failing_disk_game.h"

namespace {

class ProgressOnFailingDisk : public testing_game::FailingDiskGame {
  protected:
    int stored(std::string_view key) { return settings().getInt(key); }
    /// `level_count` of every event named `name` so far.
    std::vector<int> sentCounts(const std::string& name) {
        std::vector<int> out;
        for (const auto& e : analytics->events)
            if (e.name == name)
                for (const auto& [k, v] : e.params)
                    if (k == "level_count")
                        out.push_back(static_cast<int>(std::get<std::int64_t>(v)));
        return out;
    }
    platform::RecordingAnalytics* analytics = nullptr;
};

}  // namespace

// A round whose count the disk refuses still ran: its events keep their number, but the end panel
// shows the stored count, and the next round takes the refused number again instead of jumping
// past it (the payout and the stage rows read the stored count).
TEST_F(ProgressOnFailingDisk, ARefusedRoundCountIsCountedAgainNotSkipped) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "kept");
        make();
        auto sink = std::make_unique<platform::RecordingAnalytics>();
        analytics = sink.get();
        engine->setAnalytics(std::move(sink));
        storeStart(300);
        settings().setInt(keys::kLvlCount, 2);
        disk->settle();
        toMenu();

        disk->hold();
        if (refused) disk->failKey(std::string(keys::kLvlCount));
        press("PlayButton");
        engine->runFor(1.5f);
        ASSERT_EQ(world().sceneName(), "Game0");
        EXPECT_EQ(stored(keys::kLvlCount), 3) << "the count is taken at once";
        diskCatchesUp();
        EXPECT_EQ(stored(keys::kLvlCount), refused ? 2 : 3);
        disk->allowKey(std::string(keys::kLvlCount));

        HeadlessRoundOptions o;
        o.seconds = 200.0;
        HeadlessRoundResult r;
        ASSERT_TRUE(playHeadlessRound(*engine, o, r));
        ASSERT_TRUE(r.finished);
        engine->step();
        EXPECT_EQ(world().findComponent<GameFinish>()->lvl_count, refused ? 2 : 3)
            << "the end panel counts a round that was not saved";

        // The pause panel has a restart button of the same name.
        ASSERT_TRUE(pressOnScreen(
            *engine, *element("GameFinish").findDescendant(scenes::kEndPanelRestartButton)));
        engine->runFor(1.0f);
        diskCatchesUp();
        EXPECT_EQ(stored(keys::kLvlCount), refused ? 3 : 4);
        EXPECT_EQ(sentCounts("level_start"), (std::vector<int>{3, refused ? 3 : 4}));
        EXPECT_EQ(sentCounts("level_finish"), (std::vector<int>{3}));
    }
}

// Each move writes its cells (and a new best rank the player's creature) in one frame; whichever
// the disk refuses, the store and the board end with the whole move or none of it.
TEST_F(ProgressOnFailingDisk, AMoveOnTheBoardEndsWholeOrNotAtAll) {
    const int kEmpty = OnCell::kEmpty;
    struct Case {
        const char* name;
        int from;
        int to;                  // 0: the delete zone
        std::vector<int> moved;  // cells 1 to 4 after the move
        int skinAfter;
    };
    // Before every move: cells 1 to 4 hold 0, 0, 1, 1 and the player's creature is rank 1.
    const std::vector<int> before = {0, 0, 1, 1};
    const Case cases[] = {
        {"merge", 1, 2, {kEmpty, 1, 1, 1}, 1},
        {"swap", 1, 3, {1, 0, 0, 1}, 1},
        {"delete", 1, 0, {kEmpty, 0, 1, 1}, 1},
        {"merge to a new best rank", 3, 4, {0, 0, kEmpty, 2}, 2},
    };
    for (const Case& c : cases)
        for (bool refused : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (refused ? ", refused" : ", kept"));
            make();
            storeStart(300);
            settings().setInt(keys::skinCellKey("3"), 1);
            settings().setInt(keys::skinCellKey("4"), 1);
            settings().setInt(keys::kCurSkin, 1);
            disk->settle();
            toMenu();
            toMerge();

            disk->hold();
            if (refused) disk->failKey(keys::skinCellKey(std::to_string(c.from)));
            if (c.to > 0) {
                dragCell(c.from, c.to);
            } else {
                const platform::Vec2 a = screenOf(cell(c.from).gameObject());
                const platform::Vec2 bin = screenOf(element("DeleteZone"));
                pointer(true, a);
                pointer(true, bin);
                pointer(false, bin);
            }
            for (int n = 1; n <= 4; ++n)
                EXPECT_EQ(cell(n).numSkin, c.moved[n - 1]) << "cell " << n << " at once";

            diskCatchesUp();
            const std::vector<int>& end = refused ? before : c.moved;
            for (int n = 1; n <= 4; ++n) {
                EXPECT_EQ(stored(keys::skinCellKey(std::to_string(n))), end[n - 1]) << "cell " << n;
                EXPECT_EQ(cell(n).numSkin, end[n - 1]) << "cell " << n << " on the board";
            }
            EXPECT_EQ(stored(keys::kCurSkin), refused ? 1 : c.skinAfter);
        }
}

// The first opening of the board writes its setup. A store that refuses it holds no board, and
// the cells would read back as rank-0 creatures (an absent key reads 0): the board takes no move
// and no purchase until the setup is saved, and the next press writes the setup again.
TEST_F(ProgressOnFailingDisk, AFreshBoardTheDiskRefusedTakesNoMovesUntilItIsSaved) {
    const int kEmpty = OnCell::kEmpty;
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "kept");
        make();
        settings().setInt(keys::kGold, 800);
        disk->settle();
        toMenu();
        disk->hold();
        if (refused) disk->failKey(std::string(keys::kFirstSettings));
        toMerge();
        diskCatchesUp();
        EXPECT_EQ(stored(keys::kFirstSettings), refused ? 0 : 1);

        dragCell(1, 2);
        diskCatchesUp();
        tapBuy();
        diskCatchesUp();
        const std::vector<int> board = refused ? std::vector<int>{0, 0, kEmpty, kEmpty}
                                               : std::vector<int>{0, 1, kEmpty, kEmpty};
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(cell(n).numSkin, board[n - 1]) << "cell " << n << " on the board";
        EXPECT_EQ(gold(), refused ? 800 : 300);
        if (!refused) continue;
        // The store may hold a part of the setup (a commit split in two), but no move.
        EXPECT_EQ(stored(keys::skinCellKey("1")), 0) << "a move on a board not saved";
        EXPECT_EQ(stored(keys::skinCellKey("2")), 0) << "a move on a board not saved";

        // The disk takes writes again: a press saves the fresh board, and the board plays on.
        disk->allowKey(std::string(keys::kFirstSettings));
        dragCell(1, 2);
        diskCatchesUp();
        EXPECT_EQ(stored(keys::kFirstSettings), 1);
        EXPECT_EQ(stored(keys::skinCellKey("3")), kEmpty);
        dragCell(1, 2);
        diskCatchesUp();
        EXPECT_EQ(stored(keys::skinCellKey("2")), 1);
        EXPECT_EQ(cell(2).numSkin, 1);
    }
}
