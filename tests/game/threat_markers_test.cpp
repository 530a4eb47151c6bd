// Threats at a glance in a real arena: a bot's drawn size follows its level, whatever skin it
// drew, its level label stands clear of its markers, and a hidden player's eye shows over it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/arena/creatures/controll.h"
#include "platform/scene/world_label.h"
#include "tests/game/staged_screen.h"

namespace {

class ThreatMarkers : public StagedScreenTest {};

TEST_F(ThreatMarkers, BotsOfOneLevelDrawTheSameSizeAndTheirLevelClearOfTheMarkers) {
    const auto engine = stage(gnhw::EN, {"Game0", "none"});
    ASSERT_TRUE(engine);
    std::set<std::string> skins;
    std::map<int, float> lengthAtLevel;
    int bots = 0;
    for (Controll* c : engine->world().findComponents<Controll>()) {
        if (!c->Bot) continue;
        platform::GameObject* model = c->model.get();
        ASSERT_NE(model, nullptr);
        skins.insert(model->name());
        const float z = model->findChild("body")->transform().lossyScale().z;
        const auto [seen, first] = lengthAtLevel.emplace(c->level, z);
        if (!first) {
            EXPECT_NEAR(z, seen->second, 1e-3f) << model->name() << " at level " << c->level;
        }
        ++bots;
        // The level sits above the nickname, and the "!" and prey markers above the level.
        platform::GameObject* ui = c->CharacterUI.get();
        ASSERT_NE(ui, nullptr);
        const auto* level = ui->findChild("t_level")->get<platform::WorldLabel>();
        const auto* nick = ui->findChild("t_nickname")->get<platform::WorldLabel>();
        const float levelY = level->transform().localPosition().y;
        EXPECT_GE(level->size, 1.0f);
        EXPECT_GT(levelY, nick->transform().localPosition().y + nick->size);
        for (const char* marker : {"attention", "eatTarget"})
            EXPECT_GT(ui->findChild(marker)->transform().localPosition().y, levelY + level->size)
                << marker;
    }
    EXPECT_GT(bots, 10);
    EXPECT_GT(skins.size(), 3u);  // several skins, one size per level
    // A higher level draws bigger.
    for (auto it = lengthAtLevel.begin(); std::next(it) != lengthAtLevel.end(); ++it)
        EXPECT_LT(it->second, std::next(it)->second) << "level " << it->first;
}

}  // namespace

namespace {

TEST_F(ThreatMarkers, TheEyeMarkerStandsAboveTheHiddenPlayer) {
    const auto engine = stage(gnhw::EN, {"Game0", "Pause"});  // paused: no bot comes near
    ASSERT_TRUE(engine);
    platform::World& w = engine->world();
    w.setTimeScale(1.0f);
    Controll* me = nullptr;
    for (Controll* c : w.findComponents<Controll>())
        if (!c->Bot) me = c;
    ASSERT_NE(me, nullptr);
    const auto grass = w.findAllWithTag("Grass");
    ASSERT_FALSE(grass.empty());
    me->camouflage = true;
    me->transform().setPosition(grass.front()->transform().position());
    for (int i = 0; i < 5; ++i)
        engine->step();
    ASSERT_TRUE(me->hidden);
    platform::GameObject* eye = me->eyeHidden.get();
    ASSERT_TRUE(eye && eye->activeInHierarchy());
    const platform::Vec3 at = me->transform().position();
    const platform::Vec3 shown = eye->findChild("eye")->transform().position();
    EXPECT_NEAR(shown.x, at.x, 1e-3f);
    EXPECT_NEAR(shown.z, at.z, 1e-3f);
    EXPECT_GT(shown.y, at.y + 2.0f) << "the eye must clear the creature's body";
}

}  // namespace
