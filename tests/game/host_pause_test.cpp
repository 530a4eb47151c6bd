// Full-screen host screens pause the game as a phone's paused activity does: a round under an
// interstitial or a rewarded video stands still and goes on from the same state when it closes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/services/ads/ad_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine.h"
#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"

using platform::Vec3;

namespace {

class PausableAudio : public platform::AudioBackend {
  public:
    void play(const std::string&, float) override { ++plays; }
    void setPaused(bool p) override { paused = p; }
    int plays = 0;
    bool paused = false;
};

// A behaviour of the arena scene with every kind of timed work: frame ticks, a delayed call and a
// routine that steps every frame.
class Clockwork : public platform::Component {
  public:
    int updates = 0;
    int delayedRuns = 0;
    int routineSteps = 0;

  protected:
    void start() override {
        invoke(3.0f, [this] { ++delayedRuns; });
        startRoutine(tick());
    }
    void update() override { ++updates; }

  private:
    platform::Routine tick() {
        for (;;) {
            ++routineSteps;
            co_await platform::WaitFrame{};
        }
    }
};

class HostPause : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::EngineOptions o;
        o.makeHost = platform::DesktopHost::factory();
        o.seed = 5;
        engine = std::make_unique<platform::Engine>(o);
        world().setService<platform::AudioBackend>(&audio);
        // The ad manager comes up with the start-up scene and stays for the whole run.
        ASSERT_TRUE(world().loadSceneNow("Startup"));
        for (int i = 0; i < 600 && world().sceneName() != "Menu"; ++i)
            engine->step();
        ASSERT_NE(ADManager::instance(world()), nullptr);
        ASSERT_TRUE(world().loadSceneNow("Game0"));
        gm = world().findComponent<GameManager>()->ref<GameManager>();
        gm->ShowLevelSkills = false;  // no choice panel: the round runs from the first frame
        clock = &world().create("Clockwork").add<Clockwork>();
        engine->runFor(1.0f);
    }
    platform::World& world() { return engine->world(); }
    platform::DesktopHost& host() { return *engine->hostAs<platform::DesktopHost>(); }
    std::vector<Vec3> positions() {
        std::vector<Vec3> out;
        for (const auto& slot : gm->Enemys)
            if (platform::GameObject* g = slot.get()) out.push_back(g->transform().position());
        return out;
    }

    PausableAudio audio;
    std::unique_ptr<platform::Engine> engine;
    platform::Ref<GameManager> gm;
    Clockwork* clock = nullptr;
};

}  // namespace

TEST_F(HostPause, AnInterstitialHoldsTheRoundStillUntilItCloses) {
    const double gameTime = world().time().time;
    const double realTime = world().time().unscaledTime;
    const float zone = gm->gameZone;
    const std::vector<Vec3> before = positions();
    const int updates = clock->updates, steps = clock->routineSteps;
    const float adClock = ADManager::instance(world())->insertcount;
    ASSERT_FALSE(audio.paused);

    ASSERT_TRUE(engine->bridge().callStatic(platform::kHostActivityClass, "showInsert", {}));
    ASSERT_TRUE(host().interstitialShown());
    engine->runFor(5.0f);
    EXPECT_NEAR(world().time().unscaledTime - realTime, 5.0, 0.05);
    EXPECT_EQ(world().time().time, gameTime);
    EXPECT_EQ(gm->gameZone, zone);
    EXPECT_EQ(positions(), before);
    EXPECT_EQ(clock->updates, updates);
    EXPECT_EQ(clock->routineSteps, steps);
    EXPECT_TRUE(audio.paused);
    // The ad manager outlives scenes and keeps its pacing on real time.
    EXPECT_NEAR(ADManager::instance(world())->insertcount - adClock, 5.0f, 0.05f);

    host().overlay().interstitialClose->click();
    engine->runFor(2.5f);
    EXPECT_FALSE(audio.paused);
    EXPECT_NEAR(world().time().time - gameTime, 2.5, 0.05);
    EXPECT_NEAR(gm->gameZone, zone - 0.65f * 2.5f, 0.05f);
    EXPECT_NE(positions(), before);
    EXPECT_GT(clock->updates, updates);
    EXPECT_GT(clock->routineSteps, steps);
    // Due at 3 s of game time: 1 s before the interstitial and 2.5 s after it.
    EXPECT_EQ(clock->delayedRuns, 1);
}

TEST_F(HostPause, ARewardedVideoWatchedToTheEndPausesTheRoundAndPaysOnce) {
    int rewards = 0;
    const double gameTime = world().time().time;
    ADManager::instance(world())->showVideo([&] { ++rewards; });
    ASSERT_TRUE(host().videoPlaying());
    engine->runFor(4.0f);
    EXPECT_EQ(world().time().time, gameTime);
    EXPECT_TRUE(audio.paused);
    EXPECT_EQ(rewards, 0);
    engine->runFor(2.0f);  // the video's five seconds are over
    EXPECT_FALSE(host().videoPlaying());
    EXPECT_EQ(rewards, 1);
    engine->runFor(3.0f);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(audio.paused);
    EXPECT_GT(world().time().time, gameTime + 2.0);
}
