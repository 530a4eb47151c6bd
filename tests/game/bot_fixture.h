#pragma once
// A bare arena for bot and grass tests: hand-placed creatures with the real body and sensing
// volume, a wander-point set and an idle round manager that only holds the rustle effect and the
// survivor count. Creatures are marked started by hand, so nothing but the test moves them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/arena/creatures/bot_pivots_move.h"
#include "game/arena/creatures/controll.h"
#include "game/arena/creatures/on_bot_trigger.h"
#include "game/arena/creatures/on_model_effect.h"
#include "game/arena/hud/on_arrow.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/round/on_food.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "scenes/arena_templates.h"

class BotWorldTest : public ::testing::Test {
  protected:
    BotWorldTest() {
        auto scope = world().constructing();
        // The round manager never starts: it only counts as the scene's, holds the effects and
        // answers `totalPlayers`.
        platform::GameObject& gmObject = world().create("GameManager");
        gmObject.setActive(false);
        auto& g = gmObject.add<GameManager>();
        g.Effects = {
            [](platform::World& w) -> platform::GameObject& { return w.create("rustle"); },
            [](platform::World& w) -> platform::GameObject& { return w.create("levelUp"); },
            [](platform::World& w) -> platform::GameObject& { return w.create("kill"); }};
        g.LeaderString.resize(GameManager::kPlaces + 1);
        g.leaderNum = GameManager::kPlaces;
        g.totalPlayers = 20;
        g.gameZone = 1.0e6f;  // nobody dies in the zone here
        gm = g.ref<GameManager>();
        world().create("s_bush").add<platform::AudioSource>("grass");

        platform::GameObject& set = world().create("BotPivotsMove");
        pivots = set.add<BotPivotsMove>().ref<BotPivotsMove>();
    }

    platform::World& world() { return engine.world(); }

    /// A wander point on the ground.
    platform::GameObject& pivot(platform::Vec3 at) {
        platform::GameObject& p = world().create("pivot" + std::to_string(pivots->pivots.size()),
                                                 &pivots->gameObject().transform());
        p.transform().setPosition(at);
        pivots->pivots.push_back(p.ref());
        return p;
    }

    /// A started creature with the real body: a bot carries the sensing volume and a tracking
    /// arrow, the player's creature neither (unless `sensing` asks for the volume anyway).
    Controll& creature(const std::string& name, platform::Vec3 at, bool bot, int level = 1,
                       bool predator = true, bool sensing = false) {
        auto scope = world().constructing();
        platform::GameObject& root = world().create(name);
        root.setTag("Player");
        root.transform().setPosition(at);
        auto& c = root.add<Controll>();
        c.Bot = bot;
        c.Speed = 4.0f;
        c.level = level;
        c.predator = predator;
        c.foodCur = 100.0f;
        c.evoCoef = 1.0f;
        c.GM = gm;
        platform::GameObject& place = world().create("modelPlace", &root.transform());
        c.modelPlace = place.ref();
        platform::GameObject& model = world().create("model", &place.transform());
        model.add<OnModelEffect>();
        c.model = model.ref();
        platform::GameObject& eye = world().create("eyeHidden", &root.transform());
        eye.setActive(false);
        c.eyeHidden = eye.ref();
        platform::GameObject& indicator = world().create("indicator", &root.transform());
        c.s_indicate = indicator.add<platform::MeshRenderer>().ref<platform::MeshRenderer>();
        for (auto [field, marker] :
             {std::pair{&c.attention, "attention"}, std::pair{&c.eatTarget, "eatTarget"}}) {
            platform::GameObject& m = world().create(marker, &root.transform());
            m.setActive(false);
            *field = m.ref();
        }
        platform::GameObject* sense = nullptr;
        if (bot || sensing) {
            sense = &world().create("Sensing", &root.transform());
            sense->add<OnBotTrigger>();
        }
        if (bot) {
            platform::GameObject& arrow = world().create("arrow", &root.transform());
            arrow.add<OnArrow>();
            c.arrow = arrow.ref();
            c.BotPivotsMove = pivots->gameObject().ref();
            if (player) c.Player = player->gameObject().ref();
        }
        scenes::addCreatureBody(root, sense);
        c.PlayerStarted = true;
        return c;
    }

    /// The player's creature; bots made later know it as `Player`.
    Controll& hero(platform::Vec3 at, int level = 1, bool predator = true) {
        Controll& c = creature("Player", at, false, level, predator);
        player = c.ref<Controll>();
        return c;
    }

    /// A goal without a collider.
    platform::GameObject& marker(const std::string& name, platform::Vec3 at,
                                 const std::string& tag = {}) {
        platform::GameObject& g = world().create(name);
        g.transform().setPosition(at);
        if (!tag.empty()) g.setTag(tag);
        return g;
    }

    /// A grass patch as the arenas build it: a 6 × 2 × 6 box trigger resting on the ground.
    platform::GameObject& grass(platform::Vec3 at) {
        auto scope = world().constructing();
        platform::GameObject& g = world().create("grass");
        g.setTag("Grass");
        g.transform().setPosition(at);
        auto& box = g.add<platform::BoxCollider>();
        box.size = platform::Vec3(6.0f, 2.0f, 6.0f);
        box.center = platform::Vec3(0.0f, 1.0f, 0.0f);
        box.isTrigger = true;
        return g;
    }

    /// A pickup with its trigger volume: tag "Food" with the diet flags, or "Evo".
    platform::GameObject& pickup(platform::Vec3 at, const std::string& tag, bool meat = false,
                                 bool corpse = false) {
        auto scope = world().constructing();
        platform::GameObject& g = world().create(tag);
        g.setTag(tag);
        g.setLayer(scenes::kPickupLayer);
        g.transform().setPosition(at);
        auto& volume = g.add<platform::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.6f;
        if (tag == "Food") {
            auto& kind = g.add<OnFood>();
            kind.predator = meat;
            kind.scavenger = corpse;
        }
        return g;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    int count(const std::string& name) {
        int n = 0;
        for (const auto& o : world().objects())
            if (!o->removed() && o->name() == name) ++n;
        return n;
    }
    int bushPlays() { return world().find("s_bush")->get<platform::AudioSource>()->playCount(); }

    // One physics step per frame keeps the arithmetic of the tests simple.
    platform::Engine engine{platform::EngineOptions{.frameTime = 0.02f}};
    platform::Ref<GameManager> gm;
    platform::Ref<BotPivotsMove> pivots;
    platform::Ref<Controll> player;
};
