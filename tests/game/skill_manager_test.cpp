// The skill catalogue: offer conditions, the random offer of three with its shared budget of
// draws, and applying a skill to the player's creature and to bots.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/arena/hud/info_text.h"
#include "game/arena/skills/select_skills.h"
#include "platform/core/log.h"
#include "platform/ui/ui_text.h"
#include "tests/game/arena_fixture.h"
#include "tests/game/skill_test_helpers.h"

using platform::GameObject;
using platform::Vec3;
using skill_tests::afterSkill;
using skill_tests::stateOf;

namespace {

// A world with only a skill manager of `ids` skills and one creature, so a test can shape the
// catalogue and the creature freely.
struct SkillWorld {
    explicit SkillWorld(std::vector<std::string> descriptions, bool predator) {
        auto scope = w.constructing();
        GameObject& smObject = w.create("SkillManager");
        sm = &smObject.add<SkillManager>();
        sm->skillDescription = descriptions;
        sm->skillPrefabs.resize(descriptions.size());
        creature = &w.create("Bot");
        c = &creature->add<Controll>();
        c->Bot = true;
        c->predator = predator;
    }
    platform::World w{11};
    SkillManager* sm = nullptr;
    GameObject* creature = nullptr;
    Controll* c = nullptr;
};

std::set<int> offeredIds(const SkillManager& sm, const Controll& c) {
    std::set<int> out;
    for (int id = 0; id < SkillManager::kCatalogueSize; ++id)
        if (sm.skchecked(id, c) == id)
            out.insert(id);
        else
            EXPECT_EQ(sm.skchecked(id, c), -1) << id;
    return out;
}

std::string shownMessage(platform::World& w) {
    return w.find("t_info")->get<platform::UiText>()->text;
}

}  // namespace

TEST(SkillCatalogue, EachIdIsOfferedUnderItsOwnCondition) {
    struct Case {
        const char* creature;
        std::function<void(Controll&)> shape;
        std::set<int> offered;
    };
    const std::vector<Case> cases = {
        {"plain herbivore", [](Controll&) {}, {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"predator",
         [](Controll& c) { c.predator = true; },
         {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"predator that jumps",
         [](Controll& c) { c.predator = c.jump = true; },
         {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"herbivore that jumps",
         [](Controll& c) { c.jump = true; },
         {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"scavenger", [](Controll& c) { c.scavenger = true; }, {0, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"food rate -2",
         [](Controll& c) { c.foodRate = -2; },
         {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"food rate -1",
         [](Controll& c) { c.foodRate = -1; },
         {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"every skill flag",
         [](Controll& c) {
             c.longNeck = c.biggest = c.tailDropping = c.tracking = c.poison = c.flight =
                 c.camouflage = true;
         },
         {0, 1, 4, 5}},
    };
    for (const Case& k : cases) {
        SkillWorld s({}, false);
        k.shape(*s.c);
        EXPECT_EQ(offeredIds(*s.sm, *s.c), k.offered) << k.creature;
    }
    SkillWorld s({}, true);
    EXPECT_EQ(s.sm->skchecked(14, *s.c), 14);  // ids past the catalogue are always offered
    EXPECT_EQ(s.sm->skchecked(1000, *s.c), 1000);
    EXPECT_EQ(s.sm->skchecked(-1, *s.c), -1);
}

TEST_F(ArenaTest, OffersHoldThreeOfferableIdsAndTwoDifferentTextsFirst) {
    load();
    step();
    auto* sm = world().find("SkillManager")->get<SkillManager>();
    ASSERT_EQ(sm->skmax, 14);
    platform::LogCapture log;
    for (bool predator : {true, false}) {
        player->predator = predator;
        std::set<int> seen;
        bool thirdRepeatsAText = false;
        for (int i = 0; i < 400; ++i) {
            const Vec3 offer = sm->SkillRandom(player->gameObject());
            const int x = static_cast<int>(offer.x), y = static_cast<int>(offer.y),
                      z = static_cast<int>(offer.z);
            for (int id : {x, y, z}) {
                ASSERT_GE(id, 0);
                ASSERT_LT(id, 14);
                EXPECT_EQ(sm->skchecked(id, *player), id);
                seen.insert(id);
            }
            EXPECT_NE(x, y);
            EXPECT_NE(x, z);
            EXPECT_NE(y, z);
            EXPECT_NE(sm->skillDescription[x], sm->skillDescription[y]) << x << " " << y;
            thirdRepeatsAText |= sm->skillDescription[z] == sm->skillDescription[x] ||
                                 sm->skillDescription[z] == sm->skillDescription[y];
        }
        // Every offerable id turns up; a predator never sees 0, a herbivore never 2 or 13.
        const std::set<int> expected = predator
                                           ? std::set<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}
                                           : std::set<int>{0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        EXPECT_EQ(seen, expected) << "predator " << predator;
        EXPECT_TRUE(thirdRepeatsAText);
    }
    EXPECT_EQ(log.count("ASFASFA"), 0);
}

TEST(SkillCatalogue, AnExhaustedBudgetPushesTheRemainingSlotsOutOfTheCatalogue) {
    struct Case {
        const char* catalogue;
        std::vector<std::string> descriptions;
        std::set<int> firstTwo;  // empty: the second slot ran out
        int z;
        int draws;  // 1000, and one more for each slot after the one that ran out
    };
    // A predator is never offered id 0; ids 1 and 2 are offerable.
    const std::vector<Case> cases = {
        {"one unofferable id", {"a"}, {}, 999, 1002},
        {"two offerable ids", {"a", "b", "c"}, {1, 2}, 999, 1000},
        {"two offerable ids with one text", {"a", "b", "b"}, {}, 999, 1001},
    };
    for (const Case& k : cases) {
        SkillWorld s(k.descriptions, true);
        platform::Random before = s.w.random();
        platform::LogCapture log;
        const Vec3 offer = s.sm->SkillRandom(*s.creature);
        EXPECT_EQ(offer.z, static_cast<float>(k.z)) << k.catalogue;
        if (k.firstTwo.empty()) {
            // The first slot got an id or not; the second slot ran out either way.
            EXPECT_TRUE(offer.x == 1.0f || offer.x == 2.0f || offer.x == 999.0f) << k.catalogue;
            EXPECT_EQ(offer.y, 999.0f) << k.catalogue;
        } else {
            EXPECT_EQ((std::set<int>{static_cast<int>(offer.x), static_cast<int>(offer.y)}),
                      k.firstTwo)
                << k.catalogue;
        }
        EXPECT_EQ(log.count("ASFASFA"), 1) << k.catalogue;
        // The three slots shared one budget of 1000 draws.
        for (int i = 0; i < k.draws; ++i)
            before.range(0, s.sm->skmax);
        EXPECT_EQ(before.nextU64(), s.w.random().nextU64()) << k.catalogue;
    }
}

TEST(SkillCatalogue, TheBudgetCanRunOutOnASuccessfulDraw) {
    // A creature offered nothing: every slot takes the 1000 added to an empty slot.
    SkillWorld s({"a"}, true);
    const Vec3 offer = s.sm->SkillRandom(*s.creature);
    EXPECT_EQ(offer, Vec3(999.0f));
    // A catalogue without skills at all draws nothing it could index.
    SkillWorld empty({}, true);
    EXPECT_EQ(empty.sm->skmax, 0);
    const Vec3 none = empty.sm->SkillRandom(*empty.creature);
    EXPECT_GE(none.y, 999.0f);
    EXPECT_GE(none.z, 999.0f);
}

TEST_F(ArenaTest, ThePlayerReadsTheDescriptionOfTheIdItTookWhateverItsEffect) {
    for (int id = 0; id < SkillManager::kCatalogueSize; ++id) {
        load();
        step();
        auto* sm = world().find("SkillManager")->get<SkillManager>();
        auto* info = world().find("InfoText")->get<InfoText>();
        const auto before = stateOf(*player);
        sm->ApplySkill(id, player->gameObject());
        EXPECT_EQ(stateOf(*player), afterSkill(before, id)) << id;
        EXPECT_EQ(shownMessage(world()), sm->skillDescription[id]) << id;
        EXPECT_EQ(world().find("t_info")->get<platform::UiText>()->color, info->ColorTemplate[0]);
        EXPECT_TRUE(info->doit) << id;
    }
}

TEST_F(ArenaTest, BotsTakeTheEffectSilentlyAndIdsPastTheCatalogueRunNothing) {
    load();
    step();
    auto* sm = world().find("SkillManager")->get<SkillManager>();
    Controll* b = bots()[2];
    const auto botBefore = stateOf(*b);
    sm->ApplySkill(4, b->gameObject());
    EXPECT_EQ(stateOf(*b), afterSkill(botBefore, 4));
    EXPECT_EQ(shownMessage(world()), "");

    sm->skillDescription.push_back("A skill still to come");
    const auto before = stateOf(*player);
    sm->ApplySkill(14, player->gameObject());  // a further id: its text, no effect
    EXPECT_EQ(stateOf(*player), before);
    EXPECT_EQ(shownMessage(world()), "A skill still to come");
    for (int id : {1000, 1013, -1}) {  // no description either: nothing at all
        sm->ApplySkill(id, player->gameObject());
        EXPECT_EQ(stateOf(*player), before) << id;
    }
    EXPECT_EQ(shownMessage(world()), "A skill still to come");
}

TEST_F(ArenaTest, ABotLevelUpAppliesTheFirstIdOfItsOfferAtOnce) {
    levelSkills = true;
    load();
    step(2);  // the player's start opened its panel; the bots chose at their start
    auto* sm = world().find("SkillManager")->get<SkillManager>();
    const std::size_t panels = world().findComponents<SelectSkills>().size();
    EXPECT_EQ(panels, 1u);
    for (Controll* b : bots()) {
        // The offer the level-up is about to draw, seen on a copy of the random source.
        const platform::Random saved = world().random();
        const Vec3 offer = sm->SkillRandom(b->gameObject());
        world().random() = saved;
        const auto before = stateOf(*b);
        b->evoCur = 100.0f;
        b->GetEvo(0);
        EXPECT_EQ(stateOf(*b), afterSkill(before, static_cast<int>(offer.x)))
            << b->nickname << " offer " << offer.x;
    }
    EXPECT_EQ(world().findComponents<SelectSkills>().size(), panels);
    EXPECT_EQ(shownMessage(world()), "");
}
