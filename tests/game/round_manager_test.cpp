// The round manager on the real arena scene: spawning, zone, ranking, payout and round end.
#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "game/arena/round/bot_nicknames.h"
#include "game/services/ads/ad_manager.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "scenes/ad_scene_objects.h"
#include "tests/game/arena_fixture.h"

using platform::GameObject;
using platform::Vec3;

// The first step turns every spawn point into a creature, so the scene's state has to be read
// before it and the round's state after it. The 20 slots are one player and 19 bots.
TEST_F(ArenaTest, RoundStartPutsPlayerOnASpawnPointAndABotOnEveryOther) {
    load();
    // Taken before the first step, because that step moves the player away from where the scene
    // placed it.
    const Vec3 home = player->transform().position();
    step();
    EXPECT_TRUE(world().findAllWithTag("Respawn").empty());
    // Asserted rather than expected, as the loop below dereferences each slot and its controller.
    ASSERT_EQ(gm->Enemys.size(), 20u);
    int players = 0;
    for (const auto& slot : gm->Enemys) {
        ASSERT_TRUE(slot);
        auto* c = slot->get<Controll>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->PlayerStarted);
        if (!c->Bot) {
            ++players;
            EXPECT_EQ(slot.get(), gm->Player.get());
        }
    }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(bots().size(), 19u);
    // The spawn points lie on a circle of radius 45 about the origin; the tolerance absorbs float
    // rounding.
    EXPECT_NEAR(glm::length(player->transform().position()), 45.0f, 1e-3f);
    EXPECT_NE(player->transform().position(), home);
    for (Controll* b : bots()) {
        // The nickname was drawn inside the bot's start, before its labels were written.
        EXPECT_FALSE(b->nickname.empty());
        EXPECT_EQ(b->t_nickname->text, b->nickname);
        EXPECT_EQ(b->t_nicknameSdw->text, b->nickname);
        EXPECT_EQ(b->Player.get(), gm->Player.get());
        ASSERT_TRUE(b->model);
        EXPECT_EQ(b->model->transform().parent(), &b->modelPlace->transform());
        EXPECT_EQ(b->animator->getInteger("Move"), 2);
    }
    // leaderNum is the place the next creature to die will take, so it starts at the number of
    // creatures.
    EXPECT_EQ(gm->leaderNum, 20);
}

TEST_F(ArenaTest, SameSeedSameRoundStart) {
    // Reloads the arena under the given seed and returns plain strings, which stay comparable
    // after the next load replaces the scene they came from.
    auto snapshot = [&](std::uint64_t seed) {
        load("Game0", seed);
        step();
        std::vector<std::string> names;
        for (const auto& slot : gm->Enemys)
            names.push_back(slot->get<Controll>()->nickname);
        // The distance between the player and slot 0 joins the names as text, which std::to_string
        // rounds to six decimals.
        names.push_back(std::to_string(
            glm::length(player->transform().position() - gm->Enemys[0]->transform().position())));
        return names;
    };
    EXPECT_EQ(snapshot(11), snapshot(11));
    EXPECT_NE(snapshot(11), snapshot(12));
}

// Where the place counts, the gold is 1000 + 100 × (21 − place): place 20 gets 1100, place 10 gets
// 2100 and place 1 gets 3000. Some round counters replace this with a flat sum or cap it.
TEST(Payout, FollowsPlaceAndRoundCounter) {
    struct Case {
        int place, lvlCount, gold;
    };
    // Counters 0 and 1 pay a flat 500 and counter 3 a flat 1000, whatever the place. Counter 4
    // caps the formula at 1500, which place 16 reaches exactly (1000 + 100 × 5), and counter 5
    // caps it at 2500. Counters 2, 6 and 40 pay it uncapped, as do the negative ones.
    const Case cases[] = {
        {1, 0, 500},   {20, 0, 500},  {1, 1, 500},   {20, 1, 500},  {1, 2, 3000},  {20, 2, 1100},
        {1, 3, 1000},  {20, 3, 1000}, {1, 4, 1500},  {20, 4, 1100}, {16, 4, 1500}, {1, 5, 2500},
        {10, 5, 2100}, {1, 6, 3000},  {20, 6, 1100}, {3, 40, 2800}, {1, -1, 3000}, {20, -7, 1100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::Payout(c.place, c.lvlCount), c.gold)
            << "place " << c.place << ", lvl_count " << c.lvlCount;
}

// Each death writes a name at leaderNum and then lowers it: the two bots take 20 and 19, which
// leaves 18 for the player.
TEST_F(ArenaTest, DeathsTakePlacesFromTwentyDownAndThePlayerGetsItsOwn) {
    // Set before load() so that the round starts from them. The 250 gold already owned shows
    // whether the payout is added to the balance or overwrites it.
    presetInts = {{keys::kLvlCount, 4}, {keys::kGold, 250}};
    load();
    step();
    std::vector<Controll*> b = bots();
    const std::string first = b[0]->nickname, second = b[1]->nickname;
    b[0]->Death(1);
    b[1]->Death(0);  // no tail drop ready: a death like any other
    EXPECT_EQ(gm->leaderNum, 18);
    player->Death(1);
    EXPECT_EQ(gm->LeaderString[20], first);
    EXPECT_EQ(gm->LeaderString[19], second);
    EXPECT_EQ(gm->playerNum, 18);
    EXPECT_EQ(gm->LeaderString[18], "Tester");
    EXPECT_TRUE(gm->gameFinished);
    EXPECT_FALSE(gm->won());
    EXPECT_EQ(gm->gold, 1300);  // 1000 + 100 × 3, under the cap of 1500 on the fourth round
    EXPECT_EQ(store().getInt(keys::kGold), 250 + 1300);
    EXPECT_EQ(world().find("t_gold")->get<platform::UiText>()->text, "1300");
    EXPECT_EQ(world().find("t_info")->get<platform::UiText>()->text, "YOU ARE DEAD");
    EXPECT_EQ(world().find("UI"), nullptr);
    EXPECT_EQ(world().find("Joystick"), nullptr);
    EXPECT_EQ(plays("s_end_game"), 1);
    EXPECT_EQ(plays("s_kill"), 1);

    // Bots dying later still fill the places above the player's; the result stays.
    step();
    b[2]->Death(1);
    EXPECT_EQ(gm->LeaderString[17], b[2]->nickname);
    // A finished round ignores a second end, even one that reports a win: the result, the stored
    // gold and the sound count stay as they were.
    gm->GameEnd(true);
    EXPECT_FALSE(gm->won());
    EXPECT_EQ(store().getInt(keys::kGold), 250 + 1300);
    EXPECT_EQ(plays("s_end_game"), 1);
}

// With 19 of 20 creatures dead, leaderNum has come down to 1, but the win is only declared by the
// periodic survivor count, not by the last death.
TEST_F(ArenaTest, LastCreatureStandingWinsAtTheNextCount) {
    presetInts = {{keys::kLvlCount, 2}};
    load();
    step();
    for (Controll* b : bots())
        b->Death(1);
    EXPECT_EQ(gm->leaderNum, 1);
    EXPECT_FALSE(gm->gameFinished);  // the count comes once a second
    // Slightly over a second, so that one count is sure to fall inside it.
    runFor(1.1f);
    ASSERT_TRUE(gm->gameFinished);
    EXPECT_TRUE(gm->won());
    EXPECT_EQ(gm->totalPlayers, 1);
    EXPECT_EQ(gm->playerNum, 1);
    EXPECT_EQ(gm->leaderNum, 1);
    EXPECT_EQ(gm->LeaderString[1], "Tester");
    // Counter 2 has no cap, so first place earns 1000 + 100 × 20. The store held no gold
    // beforehand, so its balance equals the payout.
    EXPECT_EQ(gm->gold, 3000);
    EXPECT_EQ(store().getInt(keys::kGold), 3000);
    EXPECT_EQ(world().find("t_info")->get<platform::UiText>()->text, "YOU ARE WIN");
    EXPECT_TRUE(player);
}

// The player counts among the predators: of 19 bots two become herbivores and another dies,
// leaving 16 predator bots plus the player, 17 in all.
TEST_F(ArenaTest, SurvivorCountSplitsHerbivoresAndPredators) {
    load();
    step();
    bots()[0]->predator = false;
    bots()[1]->predator = false;
    bots()[2]->Death(1);
    runFor(1.05f);
    EXPECT_EQ(world().find("t_totalHerb")->get<platform::UiText>()->text, "2");
    EXPECT_EQ(world().find("t_totalPredator")->get<platform::UiText>()->text, "17");
    EXPECT_EQ(gm->totalPlayers, 19);
}

TEST_F(ArenaTest, ZoneShrinksToAFloorOfFourteenAndScalesItsMarker) {
    load();
    step();
    // A small start brings the floor within reach of a short run: 5 seconds at 0.65 per second
    // leave 16.75, and 10 more would give 10.25 without the floor.
    gm->gameZone = 20.0f;
    // The marker scales in x and z only, so its height must come through the shrinking unchanged.
    const float height = gm->GameZone->transform().localScale().y;
    runFor(5.0f);
    EXPECT_NEAR(gm->gameZone, 20.0f - 0.65f * 5.0f, 0.02f);
    runFor(10.0f);
    EXPECT_EQ(gm->gameZone, 14.0f);
    EXPECT_EQ(gm->GameZone->transform().localScale(), Vec3(14.0f, height, 14.0f));
    gm->gameZone = 3.0f;  // a smaller value is raised on the next tick
    step();
    EXPECT_EQ(gm->gameZone, 14.0f);
}

TEST_F(ArenaTest, DoEffectPlacesACopyThatRemovesItself) {
    load();
    step();
    const std::size_t before = world().objectCount();
    gm->DoEffect(Vec3(3.0f, 1.0f, 4.0f), 2);
    GameObject* effect = world().find("KillEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().position(), Vec3(3.0f, 1.0f, 4.0f));
    // The handle turns false once the object is destroyed, whereas the raw pointer would dangle
    // after the run below.
    const platform::Ref<GameObject> handle = effect->ref();
    runFor(2.0f);
    EXPECT_FALSE(handle);
    gm->DoEffect(Vec3(0.0f), 7);  // no such slot: nothing happens
    EXPECT_LE(world().objectCount(), before);
}

// Cuts the text at each comma and keeps empty pieces, so a doubled or trailing comma shows up as
// an empty name. "a,b" gives two names, and an empty text gives one empty name.
std::vector<std::string> splitNames(std::string_view text) {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (std::size_t comma; (comma = text.find(',', from)) != std::string_view::npos;
         from = comma + 1)
        names.emplace_back(text.substr(from, comma - from));
    // The last name has no comma after it, so the loop ends before reaching it.
    names.emplace_back(text.substr(from));
    return names;
}

TEST(BotNicknames, EachMarketHasTwoHundredFortyOneShortNamesInItsLanguage) {
    const struct {
        const char* market;
        // The Chinese bounds apply per list: at least 121 of 241 is more than half, while a
        // maximum of 0 demands a list without any.
        const char* text;
        int minChinese, maxChinese;
    } kLists[] = {{"domestic", kBotNicknames, 121, 241}, {"overseas", kBotNicknamesOverseas, 0, 0}};
    for (const auto& list : kLists) {
        const std::vector<std::string> names = splitNames(list.text);
        ASSERT_EQ(names.size(), 241u) << list.market;
        int chinese = 0;
        for (const std::string& n : names) {
            // Length is counted in characters, not bytes: a common Chinese character takes three
            // bytes in UTF-8, so size() would reject short names.
            const std::size_t len = platform::utf8Length(n);
            EXPECT_GE(len, 1u) << list.market << " " << n;
            EXPECT_LE(len, 7u) << list.market << " " << n;
            // A set high bit marks a byte outside ASCII, so one accented letter would also count
            // the name as Chinese.
            if (std::any_of(n.begin(), n.end(), [](char c) { return (c & 0x80) != 0; })) ++chinese;
        }
        EXPECT_GE(chinese, list.minChinese) << list.market;
        EXPECT_LE(chinese, list.maxChinese) << list.market;
    }
}

TEST_F(ArenaTest, GeneratedNicknamesComeFromTheMarketsListOrAreNumberedRobots) {
    const struct {
        std::optional<gnhw> market;  // none: no ad manager, the overseas game
        const char* robot;
        const char* list;
    } kCases[] = {{std::nullopt, "Bot", kBotNicknamesOverseas},
                  {gnhw::EN, "Bot", kBotNicknamesOverseas},
                  {gnhw::CN, "机器人", kBotNicknames}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.robot);
        load();
        if (c.market) {
            // The override is set before the ad manager object is built, so the market is already
            // decided when that object joins the scene.
            ADManager::run(world()).marketOverride = *c.market;
            scenes::buildAdManagerObject(world());
        }
        gm->nicklistsetted = false;  // the list is split again for this market
        const std::vector<std::string> expected = splitNames(c.list);
        const std::string prefix = c.robot;
        std::set<std::string> listed;
        int robots = 0;
        for (int i = 0; i < 1000; ++i) {
            const std::string n = gm->GenerateNickname();
            // Searching backwards from position 0 can only match at the very start, which makes
            // this a prefix test.
            if (n.rfind(prefix, 0) == 0) {
                // The prefix is cut by its byte length, 3 for "Bot" and 9 for the Chinese word.
                // std::stoi throws if no digits follow, so a listed name starting with the prefix
                // would abort the test.
                const int number = std::stoi(n.substr(prefix.size()));
                EXPECT_GE(number, 1131);
                EXPECT_LT(number, 98340);
                ++robots;
            } else {
                listed.insert(n);
            }
        }
        // The split list must equal the market's list in full and in order, which also shows that
        // the previous market's names were replaced.
        EXPECT_EQ(gm->selectedName, expected);
        for (const std::string& n : listed)
            EXPECT_NE(std::find(expected.begin(), expected.end(), n), expected.end()) << n;
        // One in five of 1000 draws is 200, with a standard deviation near 13, so the bounds sit
        // about six deviations away on either side.
        EXPECT_GT(robots, 120);  // about one in five
        EXPECT_LT(robots, 280);
    }
}
