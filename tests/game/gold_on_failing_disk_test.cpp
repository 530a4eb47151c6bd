// Gold on the game's background store when the disk refuses a write at commit time, a frame or
// two after the game took it: the payout, the doubled reward, a purchase and the coin offer each
// tell the player then (and only then), and what they showed goes back to what the store holds,
// on whichever screen shows it.
// Nothing is announced as received before it is saved; gold is never lost nor made twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/common/settings_keys.h"
#include "game/menus/debug_codes.h"
#include "game/menus/menu_manager.h"
#include "game/menus/merge_system.h"
#include "game/menus/on_cell.h"
#include "game/services/ads/ad_manager.h"
#include "platform/ui/ui_input_field.h"
#include "scenes/arena_templates.h"
#include "scenes/coin_offer.h"
#include "tests/game/failing_disk_game.h"

using testing_game::kPaidToast;

namespace {

const std::string kNotSaved = ADManager::kNotSavedEn;

class GoldOnFailingDisk : public testing_game::FailingDiskGame {};

}  // namespace

TEST_F(GoldOnFailingDisk, ThePayoutIsToldWhenTheDiskRefusesItAndOnlyThen) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "kept");
        openMenuWith(300);
        press("PlayButton");
        engine->runFor(1.5f);
        ASSERT_EQ(world().sceneName(), "Game0");
        disk->hold();
        if (refused) disk->failKey(std::string(keys::kGold));
        HeadlessRoundOptions o;
        o.seconds = 200.0;
        HeadlessRoundResult r;
        ASSERT_TRUE(playHeadlessRound(*engine, o, r));
        ASSERT_TRUE(r.finished);
        frames(3);
        EXPECT_EQ(toastCount(kNotSaved), 0) << "told before the disk answered";
        EXPECT_EQ(gold(), 300 + r.gold) << "the payout is taken at once";

        diskCatchesUp();
        EXPECT_EQ(toastCount(kNotSaved), refused ? 1 : 0);
        EXPECT_EQ(gold(), refused ? 300 : 300 + r.gold);
        EXPECT_EQ(payoutLabel(), std::to_string(r.gold)) << "the panel still shows the payout";
    }
}

TEST_F(GoldOnFailingDisk, TheDoubledRewardIsAnnouncedOnlyOnceSaved) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "kept");
        openMenuWith(300);
        playRound();
        diskCatchesUp();
        const int afterRound = gold();
        const int payout = gm->gold;
        ASSERT_EQ(afterRound, 300 + payout);

        disk->hold();
        if (refused) disk->failKey(std::string(keys::kGold));
        press(scenes::kEndPanelDoubleButton);
        frames(3);
        ASSERT_EQ(world().sceneName(), "Menu");
        EXPECT_EQ(toastCount(kPaidToast), 0) << "announced before it was saved";
        EXPECT_EQ(toastCount(kNotSaved), 0);
        EXPECT_EQ(menuGoldLabel(), std::to_string(afterRound + payout));

        diskCatchesUp();
        EXPECT_EQ(toastCount(kPaidToast), refused ? 0 : 1);
        EXPECT_EQ(toastCount(kNotSaved), refused ? 1 : 0);
        EXPECT_EQ(gold(), refused ? afterRound : afterRound + payout);
        EXPECT_EQ(menuGoldLabel(), std::to_string(gold())) << "the menu shows unsaved gold";
    }
}

// The player reaches the merge board while the doubled reward is still on its way: the board's
// label follows the store when the disk refuses it, though the board made no write of its own.
TEST_F(GoldOnFailingDisk, TheBoardShowsTheStoredGoldAfterARewardRefusedElsewhere) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "kept");
        openMenuWith(300);
        playRound();
        diskCatchesUp();
        const int afterRound = gold();
        const int payout = gm->gold;

        disk->hold();
        if (refused) disk->failKey(std::string(keys::kGold));
        press(scenes::kEndPanelDoubleButton);
        frames(3);
        ASSERT_EQ(world().sceneName(), "Menu");
        toMerge();
        frames(2);
        EXPECT_EQ(boardGoldLabel(), std::to_string(afterRound + payout));

        diskCatchesUp();
        EXPECT_EQ(gold(), refused ? afterRound : afterRound + payout);
        EXPECT_EQ(boardGoldLabel(), std::to_string(gold())) << "the board shows unsaved gold";
        EXPECT_EQ(toastCount(kNotSaved), refused ? 1 : 0);
    }
}

// The creature is written first and paid for once it is saved; whichever write the disk refuses,
// the board and the gold end as a whole purchase or as none.
TEST_F(GoldOnFailingDisk, APurchaseEndsWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::string refusedKey;  // empty: none
        bool bought;
    };
    const Case cases[] = {
        {"kept", "", true},
        {"board refused", keys::skinCellKey("3"), false},
        {"gold refused", std::string(keys::kGold), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openMenuWith(800);
        toMerge();
        disk->hold();
        if (!c.refusedKey.empty()) disk->failKey(c.refusedKey);
        tapBuy();
        tapBuy();  // pressed again while the first is on its way: nothing more
        EXPECT_EQ(cell(3).numSkin, 0) << "the bought creature shows at once";
        EXPECT_EQ(cell(4).numSkin, OnCell::kEmpty);
        EXPECT_EQ(gold(), 800) << "paid for before its creature was saved";

        diskCatchesUp();
        const int cell3 = settings().getInt(keys::skinCellKey("3"));
        EXPECT_EQ(cell3, c.bought ? 0 : OnCell::kEmpty);
        EXPECT_EQ(cell(3).numSkin, cell3) << "the board shows what the store holds";
        EXPECT_EQ(cell(4).numSkin, OnCell::kEmpty);
        EXPECT_EQ(gold(), c.bought ? 300 : 800);
        EXPECT_EQ(boardGoldLabel(), std::to_string(gold()));
        EXPECT_EQ(toastCount(kNotSaved), c.bought ? 0 : 1);
    }
}

// The player leaves the board before the disk has answered: the purchase still ends whole or
// not at all, and a refusal is still told.
TEST_F(GoldOnFailingDisk, APurchaseLeftBehindStillEndsWholeOrNotAtAll) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "gold refused" : "kept");
        openMenuWith(800);
        toMerge();
        disk->hold();
        if (refused) disk->failKey(std::string(keys::kGold));
        tapBuy();
        press("HomeButton");
        frames(2);
        ASSERT_EQ(world().sceneName(), "Menu");

        diskCatchesUp();
        EXPECT_EQ(settings().getInt(keys::skinCellKey("3")), refused ? OnCell::kEmpty : 0);
        EXPECT_EQ(gold(), refused ? 800 : 300);
        EXPECT_EQ(toastCount(kNotSaved), refused ? 1 : 0);
    }
}

TEST_F(GoldOnFailingDisk, TheCoinRewardIsAnnouncedOnlyOnceSaved) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "kept");
        openMenuWith(100);
        toMerge();
        disk->hold();
        if (refused) disk->failKey(std::string(keys::kGold));
        element(scenes::kCoinOfferName).setActive(true);
        press(scenes::kCoinOfferVideoButton);
        frames(3);
        EXPECT_EQ(boardGoldLabel(), "4100");
        EXPECT_EQ(toastCount(kPaidToast), 0) << "announced before it was saved";
        EXPECT_EQ(toastCount(kNotSaved), 0);

        diskCatchesUp();
        EXPECT_EQ(toastCount(kPaidToast), refused ? 0 : 1);
        EXPECT_EQ(toastCount(kNotSaved), refused ? 1 : 0);
        EXPECT_EQ(gold(), refused ? 100 : 4100);
        EXPECT_EQ(boardGoldLabel(), std::to_string(gold()));
    }
}

TEST_F(GoldOnFailingDisk, TheGoldCodeIsToldWhenTheDiskRefusesItAndOnlyThen) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "kept");
        openMenuWith(100);
        MenuManager& menu = *world().findComponent<MenuManager>();
        menu.codes = DebugCodes{"", "4821coin", "", ""};
        disk->hold();
        if (refused) disk->failKey(std::string(keys::kGold));
        auto& field = *world().find(MenuManager::kInputFieldName)->get<platform::UiInputField>();
        field.setText("4821coin");
        field.endEdit();
        frames(3);
        EXPECT_EQ(toastCount(kNotSaved), 0);

        diskCatchesUp();
        EXPECT_EQ(toastCount(kNotSaved), refused ? 1 : 0);
        EXPECT_EQ(gold(), refused ? 100 : 9999999);
        EXPECT_EQ(menuGoldLabel(), "100") << "the label changes only at the next opening";
    }
}
