#pragma once
// The whole game on one engine, driven as a player drives it: the start-up scene, the menu, a
// round with the end panel, the merge board through the pointer, and the host's toasts read back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "app/headless_round.h"
#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/skills/skill_panel_pilot.h"
#include "game/common/settings_keys.h"
#include "game/menus/merge_system.h"
#include "game/menus/on_cell.h"
#include "platform/engine/engine.h"
#include "platform/scene/camera.h"
#include "scenes/merge_scene.h"
#include "scenes/startup_scene.h"

namespace testing_game {

using platform::GameObject;

/// The reward's success toast; the start-up scene's ad manager runs in the overseas market.
inline constexpr const char* kPaidToast = "Reward for success";

/// The whole game on one engine with the headless host: videos are watched to the end.
class WholeGameDriver : public ::testing::Test {
  protected:
    /// A fresh engine whose host answers with ads of type `hostAds`.
    void makeEngine(int hostAds) {
        platform::EngineOptions o;
        o.seed = 5;
        o.host.adType = hostAds;
        engine = std::make_unique<platform::Engine>(o);
        scriptHeadlessHost(*engine);
    }
    /// Plays on `store` instead of the engine's own, past the menu's first start.
    void useStore(platform::SettingsStore& store) {
        world().setService<platform::SettingsStore>(&store);
        store.setInt(keys::kFirstStart, 1);
        store.setString(keys::kNickname, "Tester");
    }
    platform::World& world() { return engine->world(); }
    platform::SettingsStore& settings() { return *world().service<platform::SettingsStore>(); }
    int gold() { return settings().getInt(keys::kGold); }
    GameObject& element(const char* name) {
        for (const auto& o : world().objects())
            if (o->name() == name && !o->removed()) return *o;
        ADD_FAILURE() << "no element " << name;
        return *world().objects().front();
    }
    void press(const char* name) {
        ASSERT_TRUE(pressOnScreen(*engine, element(name))) << name << " is not on screen";
    }
    /// The start-up scene, then the menu.
    void toMenu() {
        ASSERT_TRUE(world().loadSceneNow(scenes::kStartupScene));
        engine->runFor(5.0f);
        ASSERT_EQ(world().sceneName(), "Menu");
        engine->runFor(1.0f);  // the menu fades in
    }
    /// From the menu (just opened) to the merge board.
    void toMerge() {
        engine->runFor(1.0f);  // the menu fades in
        press("MergeButton");
        engine->step();
        ASSERT_EQ(world().sceneName(), scenes::kMergeScene);
    }
    /// From the menu, PLAY and a round to its end with the end panel up.
    void playRound() {
        press("PlayButton");
        engine->runFor(1.5f);
        ASSERT_EQ(world().sceneName(), "Game0");
        gm = world().findComponent<GameManager>()->ref<GameManager>();
        playerModel = gm->Player->get<Controll>()->model->name();
        HeadlessRoundOptions o;
        o.seconds = 200.0;
        HeadlessRoundResult r;
        ASSERT_TRUE(playHeadlessRound(*engine, o, r));
        ASSERT_TRUE(r.finished);
        engine->step();  // the end panel starts
    }
    /// The model the player's creature took at the start of the last round.
    std::string playerModel;
    /// Presses a skill of every open choice panel, as a finger does.
    void answerSkillChoice() {
        SkillPanelPilot pilot;
        for (int i = 0; i < 20; ++i) {
            pilot.drive(world(), engine->input());
            engine->step();
        }
        ASSERT_GT(pilot.presses(), 0);
    }
    std::string payoutLabel() {
        return element("GameFinish").findDescendant("t_gold")->get<platform::UiText>()->text;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const platform::JavaCall& c : engine->recordingHost()->callsOf("androidToast"))
            out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }
    int toastCount(const std::string& text) {
        int n = 0;
        for (const std::string& t : toasts())
            n += t == text;
        return n;
    }

    // --- the merge board through the pointer ---------------------------------------------------
    OnCell& cell(int n) {
        return *world().find(scenes::kMergeBoardName)->findChild(std::to_string(n))->get<OnCell>();
    }
    platform::Vec2 screenOf(const GameObject& g) {
        const platform::Camera* cam = platform::Camera::main(world());
        return platform::Vec2(
            cam->worldToScreen(g.transform().position(), engine->input().screenSize()));
    }
    void pointer(bool held, platform::Vec2 p) {
        engine->input().setPointer(held, p);
        engine->step();
    }
    void dragCell(int from, int to) {
        const platform::Vec2 a = screenOf(cell(from).gameObject());
        const platform::Vec2 b = screenOf(cell(to).gameObject());
        pointer(true, a);
        pointer(true, (a + b) * 0.5f);
        pointer(true, b);
        pointer(false, b);
    }
    void tapBuy() {
        const platform::Vec2 at = screenOf(element(MergeSystem::kBuyButton));
        pointer(true, at);
        pointer(false, at);
    }

    std::unique_ptr<platform::Engine> engine;
    platform::Ref<GameManager> gm;
};

}  // namespace testing_game
