// The creature controller on the real arena scene: start, levels and growth, the food-rate cycle,
// the play-zone countdown and death.
#include "game/arena/creatures/on_model_effect.h"
#include "game/arena/hud/shkala.h"
#include "game/common/nickname.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "scenes/arena_templates.h"
#include "tests/game/arena_fixture.h"

using platform::GameObject;
using platform::Vec3;

namespace {
// Drives creatures in the loaded arena by setting their fields or calling their methods, and reads
// the effect from the creature, the HUD, the round manager and the sound counts. Stored values are
// preset before load, and one step then starts the creatures; most tests change things only after
// that step. Time limits are tried shortly before and shortly after they run out. The warning
// panel is looked up from the canvas because a search by name in the world passes over hidden
// objects.
GameObject* zoneWarning(platform::World& w) {
    // The warning panel is the parent of the countdown fill.
    return w.find("Canvas")->findDescendant("zoneWarning");
}
}  // namespace

TEST_F(ArenaTest, PlayerStartsOneLevelUpWithStoredSkinAndNickname) {
    presetInts = {{keys::kCurSkin, 10}};
    presetNickname = "玩家";
    load();
    step();
    EXPECT_EQ(player->nickname, "玩家");
    EXPECT_EQ(player->t_nickname->text, "玩家");
    EXPECT_EQ(player->level, 2);
    EXPECT_EQ(player->evoCur, 0.0f);
    EXPECT_EQ(player->t_level->text, "2");
    EXPECT_EQ(world().find("t_lvl")->get<platform::UiText>()->text, "2");
    // The skin number adds a twenty-fifth of itself to a base speed of 4, so skin 10 gives 4 +
    // 0.4.
    EXPECT_FLOAT_EQ(player->Speed, 4.4f);
    ASSERT_TRUE(player->model);
    EXPECT_EQ(player->model->name(), "Model10");
    EXPECT_EQ(player->modelPlace->transform().localScale(), Vec3(1.15f));
    EXPECT_EQ(plays("s_levelUp"), 1);
    // A gain that brings a level plays the level sound in place of the pickup sound.
    EXPECT_EQ(plays("s_evoPick"), 0);
    EXPECT_FLOAT_EQ(player->foodCur, 100.0f);
    EXPECT_EQ(player->timerFood > 0.99f, true);
    auto* meters = world().find("SHKALA")->get<Shkala>();
    EXPECT_EQ(meters->heroControll.get(), player.get());
    EXPECT_EQ(meters->skal_evo->fillAmount, 0.0f);
    EXPECT_FALSE(player->s_indicate->enabled());
    EXPECT_EQ(player->eyeHidden->transform().parent(), nullptr);
    for (const char* icon : {"ii_tracker", "ii_biggest", "ii_camouflage", "ii_jump"})
        EXPECT_EQ(world().find(icon), nullptr) << icon;  // hidden at start
    // The search above finds nothing for a hidden icon, just as for one that does not exist. The
    // creature's own reference shows that this one is there.
    EXPECT_TRUE(player->ii_jump);
}

// A stored nickname far longer than anything the entry takes (8 MiB of it) reaches the labels cut
// to the entry's limit.
TEST_F(ArenaTest, AHugeStoredNicknameIsCutToTheEntrysLimit) {
    // The two characters take 6 bytes in UTF-8. Twenty doublings give 6 MiB, still below the
    // bound, so the loop ends one later at 12 MiB.
    std::string huge = "超长";
    while (huge.size() < (8u << 20))
        huge += huge;
    presetNickname = huge;
    load();
    step();
    // The limit counts characters, and each of these takes three bytes; a cut by bytes could split
    // one.
    const std::string cut = platform::utf8Prefix(huge, nickname::kLimit);
    EXPECT_EQ(platform::utf8Length(cut), std::size_t{nickname::kLimit});
    EXPECT_EQ(player->nickname, cut);
    EXPECT_EQ(player->t_nickname->text, cut);
}

TEST_F(ArenaTest, DamagedStoredSkinTakesTheNearestModel) {
    // There are 24 models, numbered 0 to 23, so 99 falls back to 23 and -3 to 0. The speed follows
    // the corrected number: 4 + 23/25 is 4.92.
    for (auto [stored, expected] : {std::pair{99, 23}, std::pair{-3, 0}}) {
        presetInts = {{keys::kCurSkin, stored}};
        load();
        step();
        ASSERT_TRUE(player->model);
        EXPECT_EQ(player->model->name(), "Model" + std::to_string(expected));
        EXPECT_FLOAT_EQ(player->Speed, 4.0f + expected / 25.0f);
    }
}

TEST_F(ArenaTest, BotsStartWithThirtyToEightyOnePointsAndTheirOwnSpeed) {
    load();
    step();
    const scenes::ArenaDifficulty& row = scenes::arenaDifficulty(1);
    float slowest = 100.0f, fastest = 0.0f;
    for (Controll* b : bots()) {
        EXPECT_GE(b->evoCoef, 0.3f);
        EXPECT_LE(b->evoCoef, 0.81f);
        const int gain = static_cast<int>(b->evoCoef * 100.0f);
        // The template meter plus the start gain, less 100 if that made a level (one at most).
        const float meter = row.botStartEvo + static_cast<float>(gain);
        // For example, a template meter of 40 and a gain of 75 make 115, so the bot starts on
        // level 2 with 15 points left. Below 100 it stays on level 1 and keeps its size.
        if (meter >= 100.0f) {
            EXPECT_EQ(b->level, 2);
            EXPECT_EQ(b->evoCur, meter - 100.0f);
            EXPECT_FLOAT_EQ(b->modelPlace->transform().localScale().x, 1.15f);
        } else {
            EXPECT_EQ(b->level, 1);
            EXPECT_EQ(b->evoCur, meter);
            EXPECT_EQ(b->modelPlace->transform().localScale().x, 1.0f);
        }
        EXPECT_GE(b->Speed, row.botSpeed + 0.01f - 1e-5f);
        EXPECT_LE(b->Speed, row.botSpeed + 0.64f + 1e-5f);
        slowest = std::min(slowest, b->Speed);
        fastest = std::max(fastest, b->Speed);
    }
    // Bots sharing one speed would pass both range checks above; the spread shows that they
    // differ.
    EXPECT_GT(fastest - slowest, 0.1f);
    EXPECT_EQ(plays("s_levelUp"), 1);  // only the player's creature plays its sounds
}

TEST_F(ArenaTest, OneLevelPerGainHoweverFullTheMeter) {
    load();
    step();
    player->evoCur = 90.0f;
    // 90 + 160 is 250. One level takes 100 and leaves 150, more than a full meter. The next single
    // point makes 151, which pays for the second level and leaves 51.
    player->GetEvo(160);
    EXPECT_EQ(player->level, 3);
    EXPECT_EQ(player->evoCur, 150.0f);
    player->GetEvo(1);
    EXPECT_EQ(player->level, 4);
    EXPECT_EQ(player->evoCur, 51.0f);
    player->GetEvo(10);
    EXPECT_EQ(player->level, 4);
    EXPECT_EQ(player->evoCur, 61.0f);
    // One of these three comes from the start of the round and two from the gains above. Only the
    // gain of 10, which brought no level, plays the pickup sound.
    EXPECT_EQ(plays("s_levelUp"), 3);
    EXPECT_EQ(plays("s_evoPick"), 1);
    // Growth counts from level 1, so level 4 is three steps of 0.15 and a scale of 1.45.
    EXPECT_FLOAT_EQ(player->modelPlace->transform().localScale().y, 1.0f + 0.15f * 3);
    EXPECT_FLOAT_EQ(world().find("SHKALA")->get<Shkala>()->skal_evo->fillAmount, 0.61f);
    EXPECT_EQ(world().find("t_lvl")->get<platform::UiText>()->text, "4");

    Controll* b = bots()[0];
    b->evoCoef = 0.55f;
    b->evoCur = 0.0f;
    b->GetEvo(19);  // 10.45 points, truncated
    EXPECT_EQ(b->evoCur, 10.0f);
}

TEST_F(ArenaTest, FoodRateFallsBackToZeroWithinTwoAndAHalfSeconds) {
    load();
    step();
    player->foodRate = -4;
    player->SetHungry(0);
    // Setting the timer pins the phase of the cycle, so the change is known to come at 2.5
    // seconds: 2.4 is just before it and 2.55 just after.
    player->timerFood = 1.0f;
    runFor(2.4f);
    EXPECT_EQ(player->foodRate, -4);
    runFor(0.15f);
    EXPECT_EQ(player->foodRate, 0);
    // The label keeps its old text when the rate falls back; only the field returns to 0.
    EXPECT_EQ(world().find("t_fooRate")->get<platform::UiText>()->text, "-4");
}

TEST_F(ArenaTest, GetFoodClampsAndAnEmptyMeterKills) {
    load();
    step();
    player->GetFood(25.0f);
    EXPECT_EQ(player->foodCur, 100.0f);
    EXPECT_EQ(plays("s_eat"), 1);
    player->GetFood(-40.0f);
    EXPECT_FLOAT_EQ(world().find("skal_food")->get<platform::UiImage>()->fillAmount, 0.6f);
    EXPECT_TRUE(player->PlayerStarted);
    // 60 - 70 would be -10, but the meter stops at 0. Death follows inside this call, with no step
    // needed.
    player->GetFood(-70.0f);
    EXPECT_EQ(player->foodCur, 0.0f);
    EXPECT_FALSE(player->PlayerStarted);
    EXPECT_TRUE(gm->gameFinished);
}

TEST_F(ArenaTest, OutsideTheZoneOnTheFirstTickDies) {
    load();
    // The zone has to shrink between load and the first step, because the test is about the very
    // first check of the position.
    gm->gameZone = 10.0f;  // every spawn point lies outside
    step();
    EXPECT_TRUE(gm->gameFinished);
    EXPECT_FALSE(gm->won());
    EXPECT_EQ(gm->playerNum, 20);
    EXPECT_FALSE(player);
}

TEST_F(ArenaTest, TenSecondsOutsideTheZoneKillsDespiteAReadyTailDrop) {
    load();
    step();
    EXPECT_EQ(player->dztimer, 10.0f);
    EXPECT_EQ(zoneWarning(world())->activeSelf(), false);
    // A ready tail drop saves a creature from a bite, but it must not help against the zone.
    player->tailDropping = true;
    player->transform().setPosition(Vec3(0.0f, 0.0f, 80.0f));
    step();
    EXPECT_TRUE(zoneWarning(world())->activeSelf());
    auto* fill = player->i_dangeonzone.get();
    EXPECT_LT(fill->fillAmount, 1.0f);
    runFor(9.8f);
    ASSERT_TRUE(player);
    // The fill is the remaining time over 10 seconds. One step and 9.8 seconds leave 0.2 - 1/60
    // seconds, and a tenth of that is 0.02 - 1/600.
    EXPECT_NEAR(fill->fillAmount, 0.02f - 1.0f / 600.0f, 0.005f);
    runFor(0.3f);
    EXPECT_FALSE(player);
    EXPECT_FALSE(zoneWarning(world())->activeSelf());
    EXPECT_TRUE(gm->gameFinished);
    // Bots eat one another meanwhile: the player's place is the one below the survivors.
    EXPECT_EQ(gm->playerNum, static_cast<int>(bots().size()) + 1);
}

TEST_F(ArenaTest, ComingBackIntoTheZoneResetsTheCountdown) {
    load();
    step();
    player->transform().setPosition(Vec3(0.0f, 0.0f, 80.0f));
    runFor(6.0f);
    EXPECT_NEAR(player->dztimer, 4.0f, 0.05f);
    player->transform().setPosition(Vec3(0.0f));
    step();
    EXPECT_EQ(player->dztimer, 10.0f);
    EXPECT_FALSE(zoneWarning(world())->activeSelf());
    player->transform().setPosition(Vec3(0.0f, 0.0f, 80.0f));
    // With the first stay this makes 15 seconds outside, more than the 10 allowed, so the player
    // survives only if the countdown started afresh.
    runFor(9.0f);
    EXPECT_TRUE(player);
    EXPECT_TRUE(zoneWarning(world())->activeSelf());
}

TEST_F(ArenaTest, TailDropSavesFromOneBiteOnly) {
    load();
    step();
    Controll* b = bots()[3];
    b->tailDropping = true;
    b->i_droptail->setActive(true);
    b->Death(0);
    EXPECT_TRUE(b->PlayerStarted);
    EXPECT_FALSE(b->tailDropping);
    EXPECT_TRUE(b->immortal);
    EXPECT_EQ(b->tailDropSpeed, 8.0f);
    EXPECT_FALSE(b->i_droptail->activeSelf());
    EXPECT_NE(world().find("TailEffect"), nullptr);
    EXPECT_EQ(gm->leaderNum, 20);
    // Death does not ask about immortality, which is still on here. The tail drop is spent, so the
    // same call now kills and frees the slot.
    b->Death(0);
    EXPECT_FALSE(b->PlayerStarted);
    EXPECT_EQ(gm->leaderNum, 19);
}

TEST_F(ArenaTest, DeathLeavesACorpseAndALingeringModelAndTakesOneSlot) {
    load();
    step();
    Controll* b = bots()[5];
    const Vec3 where = b->transform().position();
    // These references outlive the creature and report when their objects go. The plain pointer b
    // must not be used after the next step.
    const platform::Ref<GameObject> model = b->model;
    const platform::Ref<GameObject> body = b->gameObject().ref();
    b->Death(1);
    b->Death(1);  // a second report in the same frame changes nothing
    EXPECT_EQ(gm->leaderNum, 19);
    // The model is detached from the creature, otherwise it would be destroyed together with the
    // body instead of lingering.
    EXPECT_EQ(model->transform().parent(), nullptr);
    EXPECT_EQ(model->get<platform::Animator>()->getInteger("Idle"), -1);
    GameObject* corpse = world().find("Corpse");
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->transform().position(), where);
    step();
    EXPECT_FALSE(body);
    EXPECT_TRUE(model);
    runFor(0.7f);
    EXPECT_FALSE(model);
    EXPECT_EQ(plays("s_kill"), 0);  // a bot's death is silent
    EXPECT_FALSE(gm->gameFinished);
}

TEST(OnModelEffect, GrowthAddsAStepPerLevel) {
    platform::World w;
    GameObject& place = w.create("modelPlace");
    place.transform().setLocalScale(Vec3(2.0f));
    GameObject& model = w.create("model", &place.transform());
    auto& effect = model.add<OnModelEffect>();
    for (int i = 0; i < 4; ++i)
        effect.DoBig();
    // Steps are added, not multiplied: 2 + 4 x 0.15 is 2.6, whereas four factors of 1.15 would
    // give about 3.5. The parent grows and the model's own scale stays 1.
    EXPECT_FLOAT_EQ(place.transform().localScale().x, 2.6f);
    EXPECT_FLOAT_EQ(place.transform().localScale().z, 2.6f);
    EXPECT_EQ(model.transform().localScale(), Vec3(1.0f));
}
