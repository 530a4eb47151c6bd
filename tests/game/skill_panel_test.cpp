// The skill choice panel on the real arena, pressed through the pointer like a finger: it
// freezes the round, offers three buttons, applies the pressed one and lets time run again.
#include <functional>
#include <map>
#include <vector>

#include "game/arena/skills/on_skill.h"
#include "game/arena/skills/select_skills.h"
#include "game/arena/skills/skill_panel_pilot.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "tests/game/arena_fixture.h"
#include "tests/game/skill_test_helpers.h"

using platform::GameObject;
using platform::Vec2;
using skill_tests::afterSkill;
using skill_tests::stateOf;

namespace {

class SkillPanelTest : public ArenaTest {
  protected:
    /// The arena with its level-up skills; the player's start has opened and started its panel.
    void open(std::uint64_t seed = 7) {
        levelSkills = true;
        load("Game0", seed);
        step(2);
        sm = world().find("SkillManager")->get<SkillManager>();
    }
    std::vector<SelectSkills*> panels() { return world().findComponents<SelectSkills>(); }
    /// The buttons of a panel, slot by slot.
    std::vector<GameObject*> buttons(SelectSkills& panel) {
        std::vector<GameObject*> out;
        for (const auto& slot : {panel.sk1, panel.sk2, panel.sk3})
            if (auto* s = slot->getInChildren<OnSkill>()) out.push_back(&s->gameObject());
        return out;
    }
    /// A finger down on the button's centre, and up again on the next frame.
    void press(GameObject& button) {
        platform::Input& in = engine->input();
        const Vec2 at = in.canvasToScreen(button.get<platform::UiRect>()->box().center());
        in.setPointer(true, at);
        step();
        in.setPointer(false, at);
        step();
    }
    std::string message() { return world().find("t_info")->get<platform::UiText>()->text; }

    SkillManager* sm = nullptr;
};

// What makes each conditional id unofferable.
const std::map<int, std::function<void(Controll&)>> kSpoil = {
    {0, [](Controll& c) { c.predator = true; }},     {1, [](Controll& c) { c.scavenger = true; }},
    {2, [](Controll& c) { c.predator = false; }},    {3, [](Controll& c) { c.foodRate = 0; }},
    {6, [](Controll& c) { c.longNeck = true; }},     {7, [](Controll& c) { c.biggest = true; }},
    {8, [](Controll& c) { c.tailDropping = true; }}, {9, [](Controll& c) { c.tracking = true; }},
    {10, [](Controll& c) { c.poison = true; }},      {11, [](Controll& c) { c.flight = true; }},
    {12, [](Controll& c) { c.camouflage = true; }},  {13, [](Controll& c) { c.jump = true; }},
};

}  // namespace

TEST_F(SkillPanelTest, ThePlayersStartFreezesTheRoundOnThreeSkillButtons) {
    open();
    ASSERT_EQ(panels().size(), 1u);
    SelectSkills& panel = *panels()[0];
    EXPECT_EQ(world().timeScale(), 0.0f);
    EXPECT_EQ(panel.gameObject().transform().parent(), &world().find("Canvas")->transform());
    EXPECT_EQ(panel.gameObject().get<platform::UiRect>()->position, Vec2(0.0f, 300.0f));
    const std::vector<GameObject*> shown = buttons(panel);
    ASSERT_EQ(shown.size(), 3u);
    std::vector<platform::UiBox> boxes;
    for (int i = 0; i < 3; ++i) {
        const int id = shown[i]->get<OnSkill>()->skillnum;
        EXPECT_EQ(id, static_cast<int>(panel.skills3[i]));
        EXPECT_EQ(
            shown[i]->name(),
            "skill_" + std::string(shown[i]->findChild("t_name")->get<platform::UiText>()->text));
        const platform::UiBox b = shown[i]->get<platform::UiRect>()->box();
        EXPECT_GE(b.min.x, 0.0f);
        EXPECT_GE(b.min.y, 0.0f);
        EXPECT_LE(b.max.x, 1280.0f);
        EXPECT_LE(b.max.y, 720.0f);
        for (const platform::UiBox& other : boxes)
            EXPECT_TRUE(b.min.x >= other.max.x || b.max.x <= other.min.x) << "slots overlap";
        boxes.push_back(b);
    }
    // Frozen: no scaled time passes, the zone does not shrink.
    const double t = world().time().time;
    const float zone = gm->gameZone;
    step(60);
    EXPECT_EQ(world().time().time, t);
    EXPECT_EQ(gm->gameZone, zone);
    EXPECT_EQ(panels().size(), 1u);
}

TEST_F(SkillPanelTest, APressAppliesThatButtonsIdEvenIfNoLongerOfferable) {
    open();
    SelectSkills& panel = *panels()[0];
    const std::vector<GameObject*> shown = buttons(panel);
    GameObject* chosen = nullptr;
    for (GameObject* b : shown)
        if (kSpoil.count(b->get<OnSkill>()->skillnum)) chosen = b;
    ASSERT_NE(chosen, nullptr);  // at most two of three ids are the unconditional 4 and 5
    const int id = chosen->get<OnSkill>()->skillnum;
    kSpoil.at(id)(*player);
    ASSERT_EQ(sm->skchecked(id, *player), -1);
    const auto before = stateOf(*player);
    const int selectSounds = plays("s_selectSkill");

    platform::Input& in = engine->input();
    in.setPointer(true, in.canvasToScreen(chosen->get<platform::UiRect>()->box().center()));
    step();
    EXPECT_FALSE(world().find("Joystick")->get<platform::Joystick>()->held());  // no steering
    EXPECT_EQ(world().timeScale(), 0.0f);  // the press lands on release
    in.setPointer(false, in.pointerPosition());
    step();
    EXPECT_EQ(stateOf(*player), afterSkill(before, id));
    EXPECT_EQ(message(), sm->skillDescription[id]);
    EXPECT_EQ(world().timeScale(), 1.0f);
    EXPECT_EQ(plays("s_selectSkill"), selectSounds + 1);
    EXPECT_TRUE(panels().empty());
    const double t = world().time().time;
    step();
    EXPECT_GT(world().time().time, t);
}

TEST_F(SkillPanelTest, APressAfterThePlayerWasRemovedAppliesNothingAndCloses) {
    open();
    GameObject* button = buttons(*panels()[0])[0];
    world().destroy(*gm->Player);
    step();
    ASSERT_FALSE(gm->Player);
    press(*button);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(world().timeScale(), 1.0f);
    EXPECT_TRUE(panels().empty());
}

TEST_F(SkillPanelTest, TwoPanelsOpenAtOnceEachTakeTheirOwnPress) {
    levelSkills = true;
    load();
    step();               // the start's level-up made the first panel
    player->GetEvo(100);  // a second level-up before it started
    step();
    sm = world().find("SkillManager")->get<SkillManager>();
    ASSERT_EQ(panels().size(), 2u);
    EXPECT_EQ(world().timeScale(), 0.0f);
    const platform::Ref<SelectSkills> first = panels()[0]->ref<SelectSkills>();
    SelectSkills& second = *panels()[1];
    ASSERT_EQ(buttons(*first).size(), 3u);
    ASSERT_EQ(buttons(second).size(), 3u);

    // The later panel is drawn on top, so a finger reaches it first.
    GameObject* top = buttons(second)[1];
    const int topId = top->get<OnSkill>()->skillnum;
    press(*top);
    EXPECT_EQ(message(), sm->skillDescription[topId]);
    EXPECT_EQ(world().timeScale(), 1.0f);
    ASSERT_TRUE(first);
    ASSERT_EQ(panels().size(), 1u);

    // The other panel stays open and still works, with the round running under it.
    GameObject* below = buttons(*first)[0];
    const int belowId = below->get<OnSkill>()->skillnum;
    const auto before = stateOf(*player);
    press(*below);
    EXPECT_EQ(stateOf(*player), afterSkill(before, belowId));
    EXPECT_EQ(message(), sm->skillDescription[belowId]);
    EXPECT_EQ(world().timeScale(), 1.0f);
    EXPECT_TRUE(panels().empty());
}

TEST_F(SkillPanelTest, TheRoundEndingRemovesThePanelWithoutAChoice) {
    open();
    const auto before = stateOf(*player);
    gm->GameEnd(true);
    step();
    EXPECT_TRUE(panels().empty());
    EXPECT_EQ(stateOf(*player), before);
    // The panel froze the round, so it lets time run again: the end screen and the scenes after
    // it must not stay frozen.
    EXPECT_EQ(world().timeScale(), 1.0f);

    // A panel that starts after the end neither freezes the round nor stays, and leaves a time
    // scale it did not set alone.
    world().setTimeScale(0.5f);
    sm->ShowSkills();
    step();
    EXPECT_EQ(world().timeScale(), 0.5f);
    world().setTimeScale(1.0f);
    sm->ShowSkills();
    step();
    EXPECT_EQ(world().timeScale(), 1.0f);
    step();
    EXPECT_TRUE(panels().empty());
    EXPECT_EQ(stateOf(*player), before);
}

TEST_F(SkillPanelTest, AnOfferWithoutAnyButtonNeverLeavesTheRoundFrozen) {
    open();
    press(*buttons(*panels()[0])[0]);
    // Only id 0 left in the catalogue, and the player is a predator: every slot runs out.
    sm->skmax = 1;
    player->predator = true;
    platform::LogCapture log;
    sm->ShowSkills();
    step(2);
    EXPECT_EQ(log.count("ASFASFA"), 1);
    EXPECT_EQ(world().timeScale(), 1.0f);
    EXPECT_TRUE(panels().empty());
}

TEST_F(SkillPanelTest, ARoundWithSkillsRunsToItsEndThroughEveryPanel) {
    levelSkills = true;
    presetInts = {{keys::kGold, 0}};
    load("Game0", 3);
    SkillPanelPilot pilot;
    int levels = 0, frames = 0;
    player->immortal = true;  // the round runs to the zone's end, whatever the bots do
    const platform::Ref<Controll> hero = player;
    while (!gm->gameFinished && frames < 60 * 120) {
        // A pickup now and then, so that level-ups come in the middle of the round too.
        if (frames % 300 == 150)
            if (Controll* c = hero.get()) c->GetEvo(100);
        if (Controll* c = hero.get()) levels = c->level - 1;
        pilot.drive(world(), engine->input());
        step();
        ++frames;
    }
    ASSERT_TRUE(gm->gameFinished);
    EXPECT_GE(levels, 5);
    EXPECT_EQ(pilot.presses(), levels);  // every level-up was answered
    EXPECT_EQ(world().timeScale(), 1.0f);
    EXPECT_TRUE(panels().empty());
}

TEST_F(SkillPanelTest, ThePilotLiftsASteeringFingerBeforeItPresses) {
    levelSkills = true;
    load();
    platform::Input& in = engine->input();
    in.setPointer(true, Vec2(200.0f, 500.0f));  // a finger on the joystick as the round opens
    step(3);
    ASSERT_EQ(panels().size(), 1u);
    ASSERT_TRUE(in.pointerHeld());
    SkillPanelPilot pilot;
    for (int i = 0; i < 4 && !panels().empty(); ++i) {
        EXPECT_TRUE(pilot.drive(world(), in));
        step();
    }
    EXPECT_EQ(pilot.presses(), 1);
    EXPECT_TRUE(panels().empty());
    EXPECT_EQ(world().timeScale(), 1.0f);
    EXPECT_NE(message(), "");
    EXPECT_FALSE(pilot.drive(world(), in));  // nothing left to answer
}

TEST_F(SkillPanelTest, TheSameSeedDrawsTheSameSkills) {
    auto snapshot = [this] {
        open(5);
        std::vector<skill_tests::SkillState> states;
        for (Controll* b : bots())
            states.push_back(stateOf(*b));
        const platform::Vec3 offer = panels()[0]->skills3;
        return std::pair{states, offer};
    };
    const auto first = snapshot();
    const auto again = snapshot();
    EXPECT_TRUE(first.first == again.first);
    EXPECT_EQ(first.second, again.second);
}
