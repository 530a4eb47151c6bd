// Gold and the round counter through the whole game: the start-up scene, the menu, a round, the
// end panel's doubled reward and the merge board, on stores holding hostile values or refusing
// every write.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "app/headless_round.h"
#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/skills/skill_panel_pilot.h"
#include "game/common/gold.h"
#include "game/common/settings_keys.h"
#include "game/menus/merge_system.h"
#include "game/menus/on_cell.h"
#include "game/services/ads/ad_manager.h"
#include "platform/engine/engine.h"
#include "platform/scene/camera.h"
#include "scenes/arena_templates.h"
#include "scenes/coin_offer.h"
#include "scenes/merge_scene.h"
#include "scenes/startup_scene.h"
#include "tests/game/whole_game_fixture.h"

using platform::GameObject;

namespace {

using testing_game::kPaidToast;

/// The engine's store with a switch that makes every write fail, as a full disk does: the write
/// reports failure and the old value stays.
class RefusingStore : public platform::SettingsStore {
  public:
    explicit RefusingStore(platform::SettingsStore& real) : real_(real) {}
    bool refuse = false;

    bool hasKey(std::string_view key) const override { return real_.hasKey(key); }
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override {
        return real_.getInt(key, fallback);
    }
    std::string getString(std::string_view key, std::string_view fallback = {}) const override {
        return real_.getString(key, fallback);
    }
    bool setInt(std::string_view key, std::int32_t value) override {
        return wrote(!refuse && real_.setInt(key, value));
    }
    bool setString(std::string_view key, std::string_view value) override {
        return wrote(!refuse && real_.setString(key, value));
    }
    bool deleteKey(std::string_view key) override { return wrote(!refuse && real_.deleteKey(key)); }
    platform::WriteOutcome lastWrite() const override { return last_; }

  private:
    bool wrote(bool taken) {
        last_ = taken ? real_.lastWrite() : platform::WriteOutcome::settled(false);
        return taken;
    }
    platform::SettingsStore& real_;
    platform::WriteOutcome last_;
};

/// The whole game on a store that refuses every write while `store->refuse` is set.
class WholeGame : public testing_game::WholeGameDriver {
  protected:
    void make(int hostAds = 2) {
        makeEngine(hostAds);
        store = std::make_unique<RefusingStore>(engine->settings());
        useStore(*store);
    }
    std::unique_ptr<RefusingStore> store;
};

}  // namespace

// Every key the round and the board count with holds the same extreme (nullopt: a text) before
// the game starts. The game plays a round, takes the doubled reward, merges cell 1 onto cell 2 on
// the board and presses buy (watching the coin video when gold is short).
TEST_F(WholeGame, StoredExtremesGoThroughAChainedRoundAndTheBoard) {
    constexpr int kLast = scenes::kCreatureRanks - 1;
    struct Case {
        const char* name;
        std::optional<int> stored;
        int gold, lvlCount, curSkin, cell1, cell2;
        const char* playerModel;
        const char* speed;
        const char* grow;
        bool coinOffer;
    };
    const Case cases[] = {
        // Gold holds at the top through payout and reward; the full board of last ranks merges
        // two into one and the purchase follows the current creature read as the last template.
        {"IntMax", INT_MAX, INT_MAX - 500, INT_MAX, INT_MAX, MergeSystem::newCellRank(kLast), kLast,
         "Model23", "+28%", "+49%", false},
        // The counter starts again from 0 and pays 500 twice; gold stays short of a creature, so
        // the coin video pays; every cell is empty and stays as stored.
        {"IntMin", INT_MIN, INT_MIN + 1000 + 4000, 1, INT_MIN, INT_MIN, INT_MIN, "Model0", "+5%",
         "+3%", true},
        {"MinusOne", -1, -1 + 1000 - 500, 1, -1, 0, -1, "Model0", "+5%", "+3%", false},
        // Text reads as 0: two rank-0 creatures everywhere merge into the first rank 1.
        {"Text", std::nullopt, 1000 - 500, 1, 1, 0, 1, "Model0", "+6%", "+5%", false},
    };
    static_assert(kLast == 23, "the expected model names and stats assume 24 ranks");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        store->setInt(keys::kFirstSettings, 1);
        std::vector<std::string> hostile = {std::string(keys::kGold), std::string(keys::kLvlCount),
                                            std::string(keys::kCurSkin)};
        for (int n = 1; n <= MergeSystem::kSetupCells; ++n)
            hostile.push_back(keys::skinCellKey(std::to_string(n)));
        for (const std::string& key : hostile)
            if (c.stored)
                store->setInt(key, *c.stored);
            else
                store->setString(key, "lots");

        toMenu();
        EXPECT_TRUE(element("PlayButton").activeInHierarchy());
        playRound();
        EXPECT_EQ(playerModel, c.playerModel);
        EXPECT_EQ(store->getInt(keys::kLvlCount), c.lvlCount);
        EXPECT_EQ(payoutLabel(), std::to_string(GameManager::Payout(gm->playerNum, c.lvlCount)));
        press(scenes::kEndPanelDoubleButton);
        ASSERT_EQ(world().sceneName(), "Menu");

        toMerge();
        dragCell(1, 2);
        tapBuy();
        if (c.coinOffer) press(scenes::kCoinOfferVideoButton);
        EXPECT_EQ(element(scenes::kCoinOfferName).activeSelf(), false);

        EXPECT_EQ(gold(), c.gold);
        EXPECT_EQ(store->getInt(keys::kLvlCount), c.lvlCount);
        EXPECT_EQ(store->getInt(keys::kCurSkin), c.curSkin);
        EXPECT_EQ(store->getInt(keys::skinCellKey("1")), c.cell1);
        EXPECT_EQ(store->getInt(keys::skinCellKey("2")), c.cell2);
        EXPECT_EQ(element("t_speed").get<platform::UiText>()->text, c.speed);
        EXPECT_EQ(element("t_grow").get<platform::UiText>()->text, c.grow);
        EXPECT_EQ(element("GoldText").get<platform::UiText>()->text, std::to_string(c.gold));
    }
}

// The pause button pressed while the first skill choice holds the round does nothing, so the
// round never runs behind a pause panel, and the doubled reward pays the shown payout once more.
TEST_F(WholeGame, PauseDuringTheSkillChoiceIsRefusedAndTheDoubledRewardPaysInFull) {
    make();
    toMenu();
    press("PlayButton");
    engine->runFor(1.5f);
    ASSERT_EQ(world().sceneName(), "Game0");
    ASSERT_EQ(world().timeScale(), 0.0f) << "the start's level-up offers skills";
    press("PauseButton");
    EXPECT_FALSE(element("PausePanel").activeSelf());
    answerSkillChoice();
    EXPECT_EQ(world().timeScale(), 1.0f);
    EXPECT_FALSE(element("PausePanel").activeSelf());

    GameManager& round = *world().findComponent<GameManager>();
    round.Player->get<Controll>()->Death(1);
    engine->step();
    ASSERT_TRUE(round.gameFinished);
    EXPECT_EQ(payoutLabel(), "500");
    EXPECT_EQ(gold(), 500);
    press(scenes::kEndPanelDoubleButton);
    EXPECT_EQ(gold(), 1000);
}

// A round that ends while the pause panel is open (its own gold label carries the same name)
// still writes the payout into the end panel, and the doubled reward pays it.
TEST_F(WholeGame, ThePayoutGoesToTheEndPanelEvenWithThePausePanelOpen) {
    make();
    store->setInt(keys::kGold, 70);
    toMenu();
    press("PlayButton");
    engine->runFor(1.5f);
    answerSkillChoice();
    ASSERT_EQ(world().timeScale(), 1.0f);
    press("PauseButton");
    ASSERT_TRUE(element("PausePanel").activeSelf());
    GameManager& round = *world().findComponent<GameManager>();
    round.Player->get<Controll>()->Death(1);  // a death reported in the paused frame
    engine->step();
    ASSERT_TRUE(round.gameFinished);
    EXPECT_EQ(payoutLabel(), "500");
    EXPECT_EQ(element("PausePanel").findDescendant("t_gold")->get<platform::UiText>()->text, "70");
    press(scenes::kEndPanelDoubleButton);
    EXPECT_EQ(gold(), 70 + 1000);
}

// With every write refused, no payment is announced as received and every label shows what the
// store holds; once writes land again, the next payment adds to the stored total.
TEST_F(WholeGame, GoldThatWasNotSavedIsNeverShownAsPaid) {
    const std::string notSaved = ADManager::kNotSavedEn;
    make();
    store->setInt(keys::kGold, 800);
    // A board set up before, with cells "1" and "2" filled.
    store->setInt(keys::kFirstSettings, 1);
    for (int n = 1; n <= MergeSystem::kSetupCells; ++n)
        store->setInt(keys::skinCellKey(std::to_string(n)), n <= 2 ? 0 : OnCell::kEmpty);
    toMenu();
    playRound();
    const int payout = gm->gold;
    const int afterRound = gold();
    ASSERT_EQ(afterRound, 800 + payout);

    // The doubled reward: the toast says it was not saved, and the menu shows the stored gold.
    store->refuse = true;
    press(scenes::kEndPanelDoubleButton);
    ASSERT_EQ(world().sceneName(), "Menu");
    EXPECT_EQ(gold(), afterRound);
    EXPECT_EQ(toasts().back(), notSaved);
    EXPECT_EQ(toastCount(kPaidToast), 0);

    // A purchase whose gold cannot be taken places nothing.
    toMerge();
    tapBuy();
    EXPECT_EQ(cell(3).numSkin, OnCell::kEmpty);
    EXPECT_EQ(gold(), afterRound);
    EXPECT_EQ(toastCount(notSaved), 2);

    // The coin video: the label keeps the stored total and the toast says so.
    GameObject& offer = element(scenes::kCoinOfferName);
    offer.setActive(true);
    press(scenes::kCoinOfferVideoButton);
    EXPECT_EQ(gold(), afterRound);
    EXPECT_EQ(element("GoldText").get<platform::UiText>()->text, std::to_string(afterRound));
    EXPECT_EQ(toastCount(notSaved), 3);
    EXPECT_EQ(toastCount(kPaidToast), 0);

    store->refuse = false;
    offer.setActive(true);
    press(scenes::kCoinOfferVideoButton);
    EXPECT_EQ(gold(), afterRound + 4000);
    EXPECT_EQ(element("GoldText").get<platform::UiText>()->text, std::to_string(afterRound + 4000));
    EXPECT_EQ(toasts().back(), kPaidToast);
    tapBuy();
    EXPECT_EQ(gold(), afterRound + 4000 - 500);
    EXPECT_EQ(cell(3).numSkin, 0);
}

// The round's own payout: when it cannot be written the player is told at once, the end panel
// still shows the payout and the doubled reward pays it once.
TEST_F(WholeGame, AnUnsavedRoundPayoutIsToldAndTheRewardStillPaysOnce) {
    make();
    store->setInt(keys::kGold, 300);
    toMenu();
    press("PlayButton");
    engine->runFor(1.5f);
    gm = world().findComponent<GameManager>()->ref<GameManager>();
    store->refuse = true;
    HeadlessRoundOptions o;
    o.seconds = 200.0;
    HeadlessRoundResult r;
    ASSERT_TRUE(playHeadlessRound(*engine, o, r));
    ASSERT_TRUE(r.finished);
    engine->step();
    EXPECT_EQ(gold(), 300);
    EXPECT_EQ(toasts().back(), ADManager::kNotSavedEn);
    EXPECT_EQ(payoutLabel(), std::to_string(r.gold));
    store->refuse = false;
    press(scenes::kEndPanelDoubleButton);
    EXPECT_EQ(gold(), 300 + r.gold);
}

TEST(GoldHelper, AddsWithSaturationAndReadsBackWhatTheStoreHolds) {
    struct Case {
        int before, amount, after;
    };
    const Case cases[] = {
        {2147483600, 1100, INT_MAX}, {INT_MIN, -500, INT_MIN}, {-1, 500, 499},
        {INT_MAX, INT_MIN, -1},      {0, -500, -500},          {INT_MAX, 0, INT_MAX}};
    platform::Engine engine;
    RefusingStore store(engine.settings());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.amount));
        store.setInt(keys::kGold, c.before);
        const gold::Change done = gold::addGold(store, c.amount);
        EXPECT_TRUE(done.saved);
        EXPECT_EQ(done.stored, c.after);
        EXPECT_EQ(store.getInt(keys::kGold), c.after);
        store.setInt(keys::kGold, c.before);
        store.refuse = true;
        const gold::Change refused = gold::addGold(store, c.amount);
        store.refuse = false;
        EXPECT_FALSE(refused.saved);
        EXPECT_EQ(refused.stored, c.before);
    }
    // The counter holds at the top rather than turning negative.
    int count = INT_MAX - 1;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(gold::countRound(store, count).stored, INT_MAX);
    EXPECT_EQ(count, INT_MAX);
}
