// The merge board, played through the pointer: setup, merges, swaps, moves, the delete zone,
// purchases, the preview and the analytics of a new best rank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/arena/round/game_manager.h"
#include "game/menus/button_click_effect.h"
#include "game/services/ads/ad_manager.h"
#include "platform/physics/collider.h"
#include "scenes/arena_templates.h"
#include "tests/game/ad_fixture.h"
#include "tests/game/merge_fixture.h"

using platform::AnalyticsParams;
using platform::AnalyticsValue;
using platform::GameObject;
using platform::Vec3;

namespace {

// Adds lookups that skip objects already marked as removed. A destroyed object stays in the world
// until the frame ends, so without that check a replaced model could be mistaken for the current
// one.
class MergeBoardTest : public testing_game::MergeFixture {
  protected:
    GameObject* preview() {
        const auto& shown = world().find("skinRespawn")->transform().children();
        // Walks from the newest child back, so a fresh preview is found even while the old one is
        // still listed. The result is null when no live model is there.
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (!(*it)->gameObject().removed()) return &(*it)->gameObject();
        return nullptr;
    }
    std::string text(const std::string& object) {
        return world().find(object)->get<platform::UiText>()->text;
    }
    // Also false when no such object exists, so a false result does not tell hidden from absent.
    bool active(const std::string& object) {
        for (const auto& o : world().objects())
            if (o->name() == object && !o->removed()) return o->activeInHierarchy();
        return false;
    }
    // Unlike active(), this counts hidden objects too.
    int count(const std::string& object) {
        int n = 0;
        for (const auto& o : world().objects())
            if (o->name() == object && !o->removed()) ++n;
        return n;
    }
    // Index 0 holds cell 1, so cell n is found at n - 1.
    std::vector<int> ranks() {
        std::vector<int> out;
        for (int n = 1; n <= MergeSystem::kSetupCells; ++n)
            out.push_back(cell(n).numSkin);
        return out;
    }
};

// Builds the value from a std::string explicitly, so that it holds the type which other checks
// read back with std::get<std::string>.
AnalyticsValue s(const char* v) {
    return AnalyticsValue(std::string(v));
}

}  // namespace

TEST_F(MergeBoardTest, FreshBoardHoldsTwoRankZeroCreaturesAndShowsTheHint) {
    // The first opening must discard this 7 and start from rank 0.
    settings().setInt(keys::kCurSkin, 7);  // a selection code before the first opening
    open();
    EXPECT_EQ(settings().getInt(keys::kFirstSettings), 1);
    EXPECT_EQ(settings().getInt(keys::kCurSkin), 0);
    for (int n = 1; n <= MergeSystem::kSetupCells; ++n) {
        // Cells 1 and 2 start with rank 0 and the rest are empty; settings, cell and model must
        // all agree on it.
        const int expected = n <= 2 ? 0 : OnCell::kEmpty;
        EXPECT_EQ(stored(n), expected) << n;
        EXPECT_EQ(cell(n).numSkin, expected) << n;
        EXPECT_EQ(static_cast<bool>(cell(n).model), n <= 2) << n;
    }
    EXPECT_EQ(cell(1).model->name(), "Model0");
    EXPECT_EQ(text("t_speed"), "+5%");
    EXPECT_EQ(text("t_grow"), "+3%");
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->name(), "Model0");
    EXPECT_FLOAT_EQ(preview()->transform().localScale().x, MergeSystem::kPreviewScale);
    EXPECT_TRUE(active("Tutorial"));
    EXPECT_TRUE(active(MergeSystem::kBuyButton));
    EXPECT_FALSE(active("MoreCoinPanel"));

    // A second opening writes nothing and hides the hint.
    settings().setInt(keys::skinCellKey("5"), 4);
    // If setup ran again it would empty cell 5, so the stored 4 surviving shows that it did not.
    open();
    EXPECT_EQ(stored(5), 4);
    EXPECT_EQ(cell(5).numSkin, 4);
    EXPECT_FALSE(active("Tutorial"));
}

TEST_F(MergeBoardTest, MergingTwoRankZeroCreaturesRaisesTheCurrentCreatureOnce) {
    addAnalyticsHost();
    open();
    // Counted before the drag, so that anything sent while opening does not matter: the merge must
    // add exactly one event.
    const std::size_t eventsBefore = analytics().events.size();
    // The result stays in the target: cell 2 goes from rank 0 to 1 and cell 1 becomes empty in
    // both the settings and the scene. As rank 1 is a new best, the bonus texts, the preview and
    // the analytics event follow from the same drop.
    dragCell(1, 2);
    EXPECT_EQ(cell(2).numSkin, 1);
    EXPECT_EQ(stored(2), 1);
    EXPECT_EQ(cell(1).numSkin, OnCell::kEmpty);
    EXPECT_EQ(stored(1), OnCell::kEmpty);
    EXPECT_FALSE(cell(1).model);
    EXPECT_EQ(cell(2).model->name(), "Model1");
    EXPECT_EQ(settings().getInt(keys::kCurSkin), 1);
    EXPECT_EQ(text("t_speed"), "+6%");
    EXPECT_EQ(text("t_grow"), "+5%");
    EXPECT_EQ(preview()->name(), "Model1");
    EXPECT_EQ(plays(MergeSystem::kMergeSound), 1);
    EXPECT_EQ(count("MergeEffect"), 1);
    EXPECT_FALSE(active("Tutorial"));  // the pick-up hid it
    ASSERT_EQ(analytics().events.size(), eventsBefore + 1);
    const auto& e = analytics().events.back();
    EXPECT_EQ(e.name, "skin_unlock");
    EXPECT_EQ(e.params, (AnalyticsParams{{"skin_type", s("hero")},
                                         {"skin_name", s("1")},
                                         {"skin_rarity", s("common")},
                                         {"unlock_type", s("specific_currency")}}));
    // Nothing may stay held after a drop, or the next press would start with a stale creature.
    EXPECT_EQ(board().pickSkin, -1);
    EXPECT_FALSE(board().model);
    EXPECT_FALSE(board().curCell);
}

TEST_F(MergeBoardTest, WithoutTheAnalyticsHostAMergeWorksTheSameAndSendsNothing) {
    open();
    dragCell(1, 2);
    EXPECT_EQ(cell(2).numSkin, 1);
    EXPECT_EQ(settings().getInt(keys::kCurSkin), 1);
    EXPECT_EQ(text("t_speed"), "+6%");
    EXPECT_TRUE(analytics().events.empty());
}

TEST_F(MergeBoardTest, OneRefreshRaisesTheCurrentCreaturePerHigherCellInChildOrder) {
    addAnalyticsHost();
    // Cells are visited in order and each one above the current creature raises it: 1 goes to 2 at
    // the first cell and to 5 at the second, while the 3 in the third changes nothing. Hence two
    // events, "2" and "5", and not one for the highest rank alone.
    storeBoard({2, 5, 3}, 1);
    open();
    EXPECT_EQ(settings().getInt(keys::kCurSkin), 5);
    std::vector<std::string> names;
    for (const auto& e : analytics().events)
        if (e.name == "skin_unlock") names.push_back(std::get<std::string>(e.params[1].second));
    EXPECT_EQ(names, (std::vector<std::string>{"2", "5"}));
}

TEST_F(MergeBoardTest, DropsSwapMoveOrChangeNothing) {
    struct Case {
        const char* what;
        int to;  // target cell, 0 for the table beside the board
        std::vector<int> expected;
    };
    // Each row starts from ranks 0, 3 and empty in cells 1 to 3 and drags from cell 1. Only a drop
    // on another cell changes the board; a release on its own cell or beside the board puts the
    // creature back.
    const Case cases[] = {
        {"swap with a different rank", 2, {3, 0, OnCell::kEmpty}},
        {"move to an empty cell", 3, {OnCell::kEmpty, 3, 0}},
        {"drop on its own cell", 1, {0, 3, OnCell::kEmpty}},
        {"release over the table", 0, {0, 3, OnCell::kEmpty}},
    };
    for (const Case& c : cases) {
        storeBoard({0, 3}, 3);
        open();
        // A point on the table in front of the cells, where a release meets no cell.
        const platform::Vec2 table = screenOf(Vec3(0.0f, 0.0f, -5.2f));
        const platform::Vec2 target = c.to ? screenOfCell(c.to) : table;
        pointer(true, screenOfCell(1));
        pointer(true, target);
        // The held creature follows the pointer over the board.
        ASSERT_TRUE(board().model) << c.what;
        const Vec3 held = board().model->transform().position();
        const Vec3 aim = c.to ? cell(c.to).transform().position() : Vec3(0.0f, 0.0f, -5.2f);
        // Only the position across the board is compared, with some slack; the height at which the
        // creature is held is left open.
        EXPECT_NEAR(held.x, aim.x, 0.6f) << c.what;
        EXPECT_NEAR(held.z, aim.z, 0.6f) << c.what;
        pointer(false, target);
        const std::vector<int> got{cell(1).numSkin, cell(2).numSkin, cell(3).numSkin};
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(stored(1), c.expected[0]) << c.what;
        EXPECT_EQ(stored(2), c.expected[1]) << c.what;
        EXPECT_EQ(stored(3), c.expected[2]) << c.what;
        // Every shown creature sits in its cell again, the dragged one included.
        for (int n = 1; n <= 3; ++n)
            if (cell(n).model) {
                const Vec3 p = cell(n).model->transform().position();
                const Vec3 home = cell(n).transform().position();
                EXPECT_NEAR(p.x, home.x, 1e-4f) << c.what << " cell " << n;
                EXPECT_NEAR(p.z, home.z, 1e-4f) << c.what << " cell " << n;
            }
        // Merging is the only drop with this sound, so silence here confirms that ranks 0 and 3
        // were swapped and not merged.
        EXPECT_EQ(plays(MergeSystem::kMergeSound), 0) << c.what;
        EXPECT_EQ(plays(scenes::kMergeBoardName), 1) << c.what;  // the release click
        EXPECT_EQ(board().pickSkin, -1) << c.what;
    }
    EXPECT_TRUE(analytics().events.empty());  // no analytics host, no events
}

TEST_F(MergeBoardTest, TappingAnEmptyCellPicksNothingUp) {
    open();
    pointer(true, screenOfCell(7));
    EXPECT_FALSE(board().model);
    EXPECT_EQ(board().pickSkin, -1);
    // The pointer is still down from the press on cell 7 and merely slides onto a filled cell.
    // Only a new press picks up, so the creature in cell 1 stays and the hint, which a pick-up
    // would hide, is still shown.
    pointer(true, screenOfCell(1));
    pointer(false, screenOfCell(1));
    EXPECT_EQ(ranks()[0], 0);
    EXPECT_EQ(ranks()[6], OnCell::kEmpty);
    EXPECT_TRUE(active("Tutorial"));
}

TEST_F(MergeBoardTest, TheDeleteZoneKeepsTheCurrentCreature) {
    // Cell 1 holds the current creature, rank 2, and cell 2 a lower one. The first drag must be
    // refused and the second must delete.
    storeBoard({2, 1}, 2);
    open();
    const platform::Vec2 bin = screenOf("DeleteZone");
    drag(screenOfCell(1), bin);
    EXPECT_EQ(cell(1).numSkin, 2);
    EXPECT_EQ(stored(1), 2);
    EXPECT_TRUE(cell(1).model);
    // The sound plays even when the creature is kept, so it marks a drop on the zone and not a
    // deletion.
    EXPECT_EQ(plays(MergeSystem::kDeleteSound), 1);
    drag(screenOfCell(2), bin);
    EXPECT_EQ(cell(2).numSkin, OnCell::kEmpty);
    EXPECT_EQ(stored(2), OnCell::kEmpty);
    EXPECT_FALSE(cell(2).model);
    EXPECT_EQ(plays(MergeSystem::kDeleteSound), 2);
}

TEST_F(MergeBoardTest, BuyingTakesExactlyTheGoldOrOpensTheCoinOffer) {
    // Made before the board opens and found again after each opening, so both halves of the test
    // read the same manager.
    adtest::buildAdManager(world(), {});
    engine.step();
    ASSERT_TRUE(ADManager::instance(world()));
    // The gap at cell 2 shows that a purchase takes the first empty cell and not the one after the
    // last creature, which would be cell 4.
    storeBoard({0, OnCell::kEmpty, 0});
    // Exactly the price, so the purchase must succeed and leave 0.
    settings().setInt(keys::kGold, 500);
    open();
    EXPECT_EQ(text("GoldText"), "500");
    tap(screenOf(MergeSystem::kBuyButton));
    EXPECT_EQ(settings().getInt(keys::kGold), 0);
    EXPECT_EQ(text("GoldText"), "0");
    EXPECT_EQ(cell(2).numSkin, 0);  // the first empty cell in child order
    EXPECT_EQ(stored(2), 0);
    EXPECT_TRUE(cell(2).model);
    EXPECT_EQ(cell(4).numSkin, OnCell::kEmpty);
    EXPECT_EQ(plays(MergeSystem::kBuySound), 1);
    EXPECT_EQ(count("NewEffect"), 1);
    EXPECT_FALSE(active("MoreCoinPanel"));
    EXPECT_FALSE(ADManager::instance(world())->canShowInsert);

    // One short of the price: the gold and the board stay as they are, and the offer opens.
    // Opening it also sets canShowInsert with a delay of 1, which a successful purchase does not
    // do.
    settings().setInt(keys::kGold, 499);
    open();
    const std::vector<int> before = ranks();
    tap(screenOf(MergeSystem::kBuyButton));
    EXPECT_EQ(settings().getInt(keys::kGold), 499);
    EXPECT_EQ(ranks(), before);
    EXPECT_TRUE(active("MoreCoinPanel"));
    EXPECT_EQ(plays(MergeSystem::kBuySound), 0);
    EXPECT_TRUE(ADManager::instance(world())->canShowInsert);
    EXPECT_FLOAT_EQ(ADManager::instance(world())->insertDelaySetTime, 1.0f);

    // The open offer takes the presses: the board under it does not react.
    pointer(true, screenOfCell(1));
    EXPECT_FALSE(board().model);
    pointer(false, screenOfCell(1));
}

TEST_F(MergeBoardTest, BoughtCreaturesFollowTheCurrentCreature) {
    EXPECT_EQ(MergeSystem::newCellRank(0), 0);
    // These three ranks go through a real purchase, and the table below calls the function
    // directly. The cell in use holds rank 0, so opening the board does not raise the stored
    // current creature first.
    for (auto [c, expected] : {std::pair{2, 0}, {10, 6}, {22, 15}}) {
        storeBoard({0}, c);
        settings().setInt(keys::kGold, 500);
        open();
        tap(screenOf(MergeSystem::kBuyButton));
        EXPECT_EQ(cell(2).numSkin, expected) << "curSkin " << c;
        EXPECT_EQ(stored(2), expected) << "curSkin " << c;
    }
    // The edges of the table's bands.
    const std::pair<int, int> table[] = {{3, 0},   {8, 5},   {9, 5},   {14, 10}, {15, 10},
                                         {18, 13}, {19, 13}, {21, 15}, {23, 16}};
    // The bought rank does not move with every step of the current creature: 8 and 9 both give 5,
    // 14 and 15 both give 10.
    for (auto [c, expected] : table)
        EXPECT_EQ(MergeSystem::newCellRank(c), expected) << c;
}

TEST_F(MergeBoardTest, TheBuyButtonHidesWhenTheLastEmptyCellFillsAndReturnsWithAMerge) {
    // Nineteen ranks, which leave cell 20 as the only empty one. The two zeros at the front are
    // the pair merged at the end.
    std::initializer_list<int> full = {0, 0,  1,  2,  3,  4,  5,  6,  7, 8,
                                       9, 10, 11, 12, 13, 14, 15, 16, 17};
    storeBoard(full, 17);
    settings().setInt(keys::kGold, 1000);
    open();
    EXPECT_TRUE(active(MergeSystem::kBuyButton));
    tap(screenOf(MergeSystem::kBuyButton));
    EXPECT_EQ(cell(20).numSkin, MergeSystem::newCellRank(17));
    EXPECT_FALSE(active(MergeSystem::kBuyButton));
    EXPECT_EQ(settings().getInt(keys::kGold), 500);
    // The two rank 0 creatures become one in cell 2, which frees cell 1, so there is room to buy
    // again.
    dragCell(1, 2);
    EXPECT_TRUE(active(MergeSystem::kBuyButton));
}

TEST_F(MergeBoardTest, AFullBoardShowsNoBuyButtonFromTheFirstFrame) {
    // Marks setup as done by hand; otherwise the first opening would overwrite the full board with
    // two creatures.
    settings().setInt(keys::kFirstSettings, 1);
    for (int n = 1; n <= MergeSystem::kSetupCells; ++n)
        settings().setInt(keys::skinCellKey(std::to_string(n)), 1);
    settings().setInt(keys::kGold, 5000);
    open();
    EXPECT_FALSE(active(MergeSystem::kBuyButton));
    // Even if pressed by other means, a purchase with no cell to fill takes nothing.
    board().TryBuy(MergeSystem::kPrice);
    EXPECT_EQ(settings().getInt(keys::kGold), 5000);
}

TEST_F(MergeBoardTest, RanksAreClampedToTheLastTemplate) {
    const int last = (scenes::kCreatureRanks - 1);
    // Cell 3 holds 40, a rank without a template, next to two creatures of the last rank.
    storeBoard({last, last, 40}, last);
    open();
    EXPECT_EQ(cell(3).numSkin, last);  // shown as the last template...
    EXPECT_EQ(stored(3), 40);          // ...and corrected at its next change
    EXPECT_EQ(cell(3).model->name(), "Model" + std::to_string(last));
    // Two creatures of the last rank still merge, but the result stays at that rank: cell 1
    // empties and nothing higher appears.
    dragCell(1, 2);
    EXPECT_EQ(cell(2).numSkin, last);
    EXPECT_EQ(stored(2), last);
    EXPECT_EQ(cell(1).numSkin, OnCell::kEmpty);
    EXPECT_EQ(settings().getInt(keys::kCurSkin), last);
    // A move writes the clamped rank, so the 40 does not travel to the key of cell 5.
    dragCell(3, 5);
    EXPECT_EQ(stored(5), last);
}

TEST_F(MergeBoardTest, ACurrentCreatureOutsideTheTemplatesStillShowsAPreview) {
    // The stored current creature is far past the templates, and the preview must clamp it on its
    // own, since the only cell in use holds rank 0.
    storeBoard({0}, 99);
    open();
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->name(), "Model" + std::to_string((scenes::kCreatureRanks - 1)));
}

TEST_F(MergeBoardTest, AHeldModelWithCollidersDoesNotStopThePointerRay) {
    ASSERT_TRUE(world().loadSceneNow(scenes::kMergeScene));
    auto* gm = world().find(OnCell::kGameManagerName)->get<GameManager>();
    // The templates are swapped between the load and the first frame, because the cells build
    // their models from them in that frame. This is why the scene is loaded here directly.
    for (auto& t : gm->skins)
        t = [inner = t](platform::World& w) -> GameObject& {
            GameObject& root = inner(w);
            // A sphere this large around the held model would catch the ray aimed at the cell
            // beneath it, and the drop would find no target unless the ray ignores the model.
            root.add<platform::SphereCollider>().radius = 1.5f;
            return root;
        };
    engine.step();
    dragCell(1, 2);
    EXPECT_EQ(cell(2).numSkin, 1);
    EXPECT_EQ(cell(1).numSkin, OnCell::kEmpty);
}

TEST_F(MergeBoardTest, PlayLoadsTheStoredStageAndHomeTheMenu) {
    adtest::buildAdManager(world(), {});
    engine.step();
    settings().setInt(keys::kStageNum, 1);
    open();
    tap(screenOf(MergeSystem::kPlayButton));
    EXPECT_EQ(world().sceneName(), "Game1");

    open();
    // Cleared first, so that the true value below can only come from the press on Home.
    ADManager::instance(world())->canShowInsert = false;
    // This button lies on the screen canvas, while the play button is an object in the world seen
    // through the camera, so their screen points are found in different ways.
    tap(screenOfUi("HomeButton"));
    EXPECT_EQ(world().sceneName(), "Menu");
    EXPECT_TRUE(ADManager::instance(world())->canShowInsert);
    EXPECT_FLOAT_EQ(ADManager::instance(world())->insertDelaySetTime, 1.0f);
}

TEST_F(MergeBoardTest, APressShrinksTheButtonPopsItAndSettlesBack) {
    // With no gold the press buys nothing, yet the button must still animate.
    settings().setInt(keys::kGold, 0);
    open();
    GameObject& buy = *world().find(MergeSystem::kBuyButton);
    tap(screenOf(MergeSystem::kBuyButton));
    ASSERT_NE(buy.get<ButtonClickEffect>(), nullptr);
    EXPECT_LT(buy.transform().localScale().x, 0.85f);  // it started one frame after the press
    float top = 0.0f;
    int frames = 0;
    // The effect removes itself from the button when it is done, which ends the loop; the limit of
    // 120 frames keeps a stuck effect from hanging the test.
    while (buy.get<ButtonClickEffect>() && frames < 120) {
        engine.step();
        top = std::max(top, buy.transform().localScale().x);
        ++frames;
    }
    EXPECT_FLOAT_EQ(top, ButtonClickEffect::kPopScale);
    EXPECT_EQ(buy.transform().localScale(), Vec3(1.0f));
    // 0.8 to 1.1 and back to 1 at 1.5 per second: about 0.27 s.
    EXPECT_GE(frames, 14);
    // The way up takes 0.3 / 1.5 = 0.2 s and the way back 0.1 / 1.5, about 0.07 s: 16 frames at 60
    // per second, with two allowed either way.
    EXPECT_LE(frames, 18);
}

TEST_F(MergeBoardTest, EveryTargetLiesOnScreenClearOfTheScreenUiAndTakesItsOwnRay) {
    open();
    // The round manager only holds the templates: no creature was spawned onto the cells.
    const auto* gm = world().find(OnCell::kGameManagerName)->get<GameManager>();
    EXPECT_TRUE(gm->menu);
    EXPECT_EQ(gm->skins.size(), static_cast<std::size_t>(scenes::kCreatureRanks));
    EXPECT_TRUE(world().findAllWithTag("Player").empty());
    std::vector<std::pair<std::string, platform::UiBox>> ui;
    for (auto* r : world().findComponents<platform::UiRect>())
        if (r->gameObject().name() != "Canvas") ui.emplace_back(r->gameObject().name(), r->box());
    ASSERT_FALSE(ui.empty());
    // The pedestal is checked for visibility with the others, but it is left out of the ray test
    // further down.
    std::vector<GameObject*> targets{world().find(MergeSystem::kBuyButton),
                                     world().find(MergeSystem::kPlayButton),
                                     world().find("DeleteZone"), world().find("Pedestal")};
    for (int n = 1; n <= MergeSystem::kSetupCells; ++n)
        targets.push_back(&cell(n).gameObject());
    auto* physics = world().service<platform::PhysicsWorld>();
    const auto* cam = platform::Camera::main(world());
    for (GameObject* target : targets) {
        const Vec3 c = target->transform().position();
        // The corners of a 2 × 2 footprint and its centre, as the player sees them.
        for (Vec3 d : {Vec3(0), Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(-1, 0, 1), Vec3(1, 0, 1)}) {
            const platform::Vec2 p = screenOf(c + d);
            // The boxes of the screen UI are in canvas units, so the pixel position must be
            // converted before the two are compared.
            const platform::Vec2 canvasPoint = engine.input().screenToCanvas(p);
            // Keeps a margin of 20 pixels inside a screen of 1280 by 720.
            EXPECT_TRUE(p.x > 20 && p.x < 1260 && p.y > 20 && p.y < 700)
                << target->name() << " at " << p.x << ", " << p.y;
            for (const auto& [name, box] : ui)
                EXPECT_FALSE(box.contains(canvasPoint)) << target->name() << " under " << name;
        }
        if (target->name() == "Pedestal") continue;  // the stand takes no presses
        // Uses the ray length and the mask of the board itself, so this is the hit a real press
        // would get. It must be the target and not a neighbour standing in front of it.
        const auto hit = physics->screenRaycast(*cam, screenOf(c), engine.input().screenSize(),
                                                MergeSystem::kRayLength, board().pointerMask);
        ASSERT_TRUE(hit) << target->name();
        EXPECT_EQ(hit->object, target) << target->name();
    }
}

TEST_F(MergeBoardTest, ACellKeyBelowEmptyCountsAsEmptyAndTakesAPurchase) {
    // A stored -5 is no valid rank and lies below the empty mark; it must neither show a model nor
    // block the cell.
    storeBoard({0, -5});
    settings().setInt(keys::kGold, 500);
    open();
    EXPECT_FALSE(cell(2).model);
    // Fills cell 2 rather than the untouched cell 3, and replaces the -5 in the settings with the
    // bought rank 0.
    tap(screenOf(MergeSystem::kBuyButton));
    EXPECT_EQ(cell(2).numSkin, 0);
    EXPECT_EQ(stored(2), 0);
    EXPECT_EQ(cell(3).numSkin, OnCell::kEmpty);
}
