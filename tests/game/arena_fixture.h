#pragma once
// A real arena scene on a headless engine with an in-memory store.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/common/settings_keys.h"
#include "platform/engine/engine.h"

class ArenaTest : public ::testing::Test {
  protected:
    /// Loads the scene; the round starts on the first frame.
    void load(const std::string& scene = "Game0", std::uint64_t seed = 7) {
        platform::EngineOptions o;
        o.seed = seed;
        engine = std::make_unique<platform::Engine>(o);
        for (const auto& [k, v] : presetInts)
            engine->settings().setInt(k, v);
        if (!presetNickname.empty()) engine->settings().setString(keys::kNickname, presetNickname);
        ASSERT_TRUE(engine->world().loadSceneNow(scene));
        gm = world().findComponent<GameManager>()->ref<GameManager>();
        sceneLevelSkills = gm->ShowLevelSkills;
        if (!levelSkills) gm->ShowLevelSkills = false;
        player = gm->Player->get<Controll>()->ref<Controll>();
    }
    platform::World& world() { return engine->world(); }
    platform::SettingsStore& store() { return engine->settings(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine->step();
    }
    void runFor(float seconds) { engine->runFor(seconds); }
    /// The live bots' controllers, in spawn order.
    std::vector<Controll*> bots() {
        std::vector<Controll*> out;
        for (const auto& slot : gm->Enemys)
            if (platform::GameObject* g = slot.get())
                if (auto* c = g->get<Controll>(); c && c->Bot) out.push_back(c);
        return out;
    }
    int plays(const char* soundObject) {
        return world().find(soundObject)->get<platform::AudioSource>()->playCount();
    }

    /// Keeps the scene's level-up skills. Off by default: most arena tests are about the round
    /// itself, and the choice panel freezes time at every level-up of the player.
    bool levelSkills = false;
    /// The scene's own `ShowLevelSkills`, read before the override.
    bool sceneLevelSkills = false;
    std::vector<std::pair<std::string_view, int>> presetInts;
    std::string presetNickname = "Tester";
    std::unique_ptr<platform::Engine> engine;
    platform::Ref<GameManager> gm;
    platform::Ref<Controll> player;
};
