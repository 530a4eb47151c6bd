// Skill effects on the creature: caps of speed, multiplier and camera, the food rate, the diet
// effects with the player's camera and HUD, the skill icons and markers, and a tail drop taken
// again after it was used.
#include <cstdint>
#include <vector>

#include "game/arena/hud/shkala.h"
#include "game/arena/round/camera_movement.h"
#include "game/arena/skills/skill_manager.h"
#include "platform/scene/camera.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/game/arena_fixture.h"

using platform::GameObject;
using platform::Vec4;

namespace {

// The follow camera's target view, which the widenings raise.
float cameraView(platform::World& w) {
    return platform::Camera::main(w)->gameObject().get<CameraMovement>()->view;
}

// The creature stands in a bare world with no arena, camera or HUD. Marking it as a bot keeps its
// skills to its own fields, since the camera and the meters follow the player alone. The world
// owns it, so the reference must not outlive `w`.
Controll& looseCreature(platform::World& w) {
    auto scope = w.constructing();
    auto& c = w.create("Bot").add<Controll>();
    c.Bot = true;
    return c;
}

}  // namespace

TEST(SkillEffects, SwiftAndEvolutionStopAtTheirCaps) {
    struct Case {
        float from;
        float to;
    };
    // A take adds 1 and the sum is then cut to 6.7: 4 gives 5, while 6 would give 7 and stops at
    // 6.7. The cut also pulls down a speed that starts above the cap, as 7.2 shows.
    for (const Case k : {Case{4.0f, 5.0f}, Case{6.0f, 6.7f}, Case{6.7f, 6.7f}, Case{7.2f, 6.7f}}) {
        platform::World w;
        Controll& c = looseCreature(w);
        c.Speed = k.from;
        c.s_swift();
        EXPECT_FLOAT_EQ(c.Speed, k.to) << k.from;
    }
    platform::World w;
    Controll& c = looseCreature(w);
    c.evoCoef = 1.0f;
    // In equal steps, going from 1 to 3 in 40 takes means 0.05 each, so 39 takes end near 2.95,
    // still under the cap.
    for (int i = 0; i < 39; ++i)
        c.s_evolution();
    EXPECT_LT(c.evoCoef, 3.0f);
    c.s_evolution();
    EXPECT_EQ(c.evoCoef, 3.0f);  // the 40th take reaches the cap
    c.s_evolution();
    EXPECT_EQ(c.evoCoef, 3.0f);
}

TEST(SkillEffects, FatLiftsTheFoodRateTowardsMinusOne) {
    // The pairs fit min(from + 1, -1): -4 rises to -3 and -2 to -1, while 0 and 5 come down to -1.
    for (auto [from, to] : {std::pair{0, -1}, {5, -1}, {-1, -1}, {-2, -1}, {-4, -3}}) {
        platform::World w;
        Controll& c = looseCreature(w);
        c.foodRate = from;
        c.s_fat();
        EXPECT_EQ(c.foodRate, to) << from;
    }
}

TEST_F(ArenaTest, LevelUpsLongNeckAndBiggestShareOneCameraCap) {
    load();
    step();
    EXPECT_FLOAT_EQ(cameraView(world()), 16.2f);  // the start's level-up
    Controll* b = bots()[0];
    b->s_longNeck();
    b->s_biggest();
    EXPECT_FLOAT_EQ(cameraView(world()), 16.2f);  // a bot's skills leave the camera alone
    EXPECT_TRUE(b->longNeck && b->biggest);

    // Long neck adds 5 to the view and biggest adds 3, so 16.2 becomes 21.2 and then 24.2.
    player->s_longNeck();
    EXPECT_FLOAT_EQ(cameraView(world()), 21.2f);
    player->s_biggest();
    EXPECT_FLOAT_EQ(cameraView(world()), 24.2f);
    std::vector<float> views;
    // Only 0.8 is left below the cap of 25. The fourth level-up gets there, which fits 0.2 apiece,
    // and is compared with float tolerance; the fifth must sit on the cap exactly.
    for (int i = 0; i < 5; ++i) {
        player->GetEvo(100);
        views.push_back(cameraView(world()));
    }
    EXPECT_FLOAT_EQ(views[3], 25.0f);
    EXPECT_EQ(views[4], 25.0f);
    player->s_biggest();
    player->s_longNeck();
    EXPECT_EQ(cameraView(world()), 25.0f);
}

TEST_F(ArenaTest, DietEffectsSetThePlayersCameraHudAndNicknameColour) {
    load();
    step();
    auto* camera = platform::Camera::main(world());
    auto* meters = world().find("SHKALA")->get<Shkala>();
    player->foodRate = -4;
    player->s_herbivore();
    EXPECT_FALSE(player->predator);
    // As a signed number, -1025 is every bit set but bit 10, and the predator's -513 is every bit
    // but bit 9. Each diet sets the mask afresh: clearing bits one after the other would leave
    // -1537.
    EXPECT_EQ(static_cast<std::int32_t>(camera->cullingMask), -1025);
    EXPECT_EQ(player->t_nickname->color, Vec4(0.65f, 1.0f, 0.6f, 1.0f));
    EXPECT_EQ(meters->i_status->sprite, meters->s_herbivore);
    player->s_predator();
    EXPECT_TRUE(player->predator);
    EXPECT_EQ(static_cast<std::int32_t>(camera->cullingMask), -513);
    EXPECT_EQ(player->t_nickname->color, Vec4(1.0f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(meters->i_status->sprite, meters->s_predator);
    EXPECT_EQ(meters->t_fooRate->text, "-4");
    EXPECT_FALSE(meters->i_scavenger->gameObject().activeSelf());
    // Scavenger comes on top of the predator diet: it lights its own icon and leaves the status
    // sprite as it was.
    player->s_scavenger();
    EXPECT_TRUE(player->scavenger);
    EXPECT_TRUE(meters->i_scavenger->gameObject().activeSelf());
    EXPECT_EQ(meters->i_status->sprite, meters->s_predator);

    // A bot changes its own flags and colour, never the player's camera or HUD.
    Controll* b = bots()[1];
    // A rate other than the player's -4 would show up in the meter's text if the bot's diet
    // reached the HUD.
    b->foodRate = -2;
    b->s_herbivore();
    EXPECT_FALSE(b->predator);
    EXPECT_EQ(b->t_nickname->color, Vec4(0.65f, 1.0f, 0.6f, 1.0f));
    EXPECT_EQ(static_cast<std::int32_t>(camera->cullingMask), -513);
    EXPECT_EQ(meters->i_status->sprite, meters->s_predator);
    b->s_predator();
    b->s_scavenger();
    EXPECT_EQ(meters->t_fooRate->text, "-4");
}

TEST_F(ArenaTest, SkillIconsShowForThePlayerOnlyAndMarkersForEveryCreature) {
    load();
    step();
    Controll* b = bots()[4];
    // The bot has to go first: the icons are looked up by name in the whole world, so those the
    // player's turn creates would be found in the bot's check too.
    for (Controll* c : {b, player.get()}) {
        c->s_tracking();
        c->s_biggest();
        c->s_camouflage();
        c->s_jump();
        c->s_poison();
        c->s_flight();
        c->s_droptail();
        EXPECT_TRUE(c->tracking && c->biggest && c->camouflage && c->jump && c->poison &&
                    c->flight && c->tailDropping);
        EXPECT_TRUE(c->i_poison->activeSelf());
        EXPECT_TRUE(c->i_droptail->activeSelf());
        for (const char* icon : {"ii_tracker", "ii_biggest", "ii_camouflage", "ii_jump"})
            EXPECT_EQ(world().find(icon) != nullptr, c == player.get()) << icon;
    }
}

TEST_F(ArenaTest, ATailDropCanBeTakenAgainOnceUsed) {
    load();
    step();
    auto* sm = world().find("SkillManager")->get<SkillManager>();
    Controll* b = bots()[6];
    for (int round = 0; round < 2; ++round) {
        // `skchecked` gives the skill's number back while it can be taken and -1 while the
        // creature holds it.
        EXPECT_EQ(sm->skchecked(8, *b), 8) << round;
        sm->ApplySkill(8, b->gameObject());
        EXPECT_TRUE(b->tailDropping);
        EXPECT_TRUE(b->i_droptail->activeSelf());
        EXPECT_EQ(sm->skchecked(8, *b), -1);
        // A held tail drop is spent in place of the creature's life, which clears the flag and the
        // marker and lets the second pass take the skill again.
        b->Death(0);
        EXPECT_TRUE(b->PlayerStarted) << round;
        EXPECT_FALSE(b->tailDropping);
        EXPECT_FALSE(b->i_droptail->activeSelf());
    }
    // With no tail left to drop, the same call now ends the creature's round.
    b->Death(0);
    EXPECT_FALSE(b->PlayerStarted);
}
