// The game's Java host class in a real virtual machine holds the game still under its full-screen
// ads, through the same bridge report as every host: while an interstitial or a video is up the
// scene gets no ticks and game time and sound stop; they go on when the ad closes, ends or fails.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/audio/audio_source.h"
#include "tests/game/ad_fixture.h"
#include "tests/platform/jni_fixture.h"

using namespace adtest;

namespace {

class PausableAudio : public platform::AudioBackend {
  public:
    void play(const std::string&, float) override {}
    void setPaused(bool p) override { paused = p; }
    bool paused = false;
};

class Clockwork : public platform::Component {
  public:
    int updates = 0;

  protected:
    void update() override { ++updates; }
};

struct CoverCase {
    const char* name;
    jnitest::JavaSettings settings;
    std::function<void(ADManager&, int& rewards, int& failures)> start;
    /// Ends the ad from the player's side; empty when the host ends it by itself.
    const char* playerCloses;
    int rewards;
    int failures;
};

void rewarded(ADManager& ads, int& rewards, int& failures) {
    ads.showVideo([&] { ++rewards; }, [&] { ++failures; });
}

const CoverCase kCases[] = {
    {"an interstitial the player closes after a moment",
     {{"interstitialMillis", "300"}},
     [](ADManager& ads, int&, int&) { ads.showInsert(); },
     nullptr,
     0,
     0},
    {"a full-screen video played to its end",
     {{"videoMillis", "300"}},
     [](ADManager& ads, int&, int&) { ads.showFullScreenVideo(); },
     nullptr,
     0,
     0},
    {"a rewarded video watched to its end", {{"videoMillis", "300"}}, rewarded, nullptr, 1, 0},
    {"a rewarded video closed early", {{"videoMillis", "60000"}}, rewarded, "closeVideo", 0, 1},
    {"a rewarded video that breaks off",
     {{"videoMillis", "300"}, {"videosBreak", "true"}},
     rewarded,
     nullptr,
     0,
     1},
};

/// Steps for about `millis` of wall-clock time, letting the Java host's timer run.
void stepFor(platform::Engine& engine, int millis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.step();
    }
}

}  // namespace

TEST(JniHostCover, TheGameStandsStillUnderEachFullScreenAdAndGoesOnAfterIt) {
    for (const CoverCase& c : kCases) {
        SCOPED_TRACE(c.name);
        platform::Engine engine(jnitest::javaEngine({}, c.settings));
        ASSERT_NE(engine.host(), nullptr);
        PausableAudio audio;
        engine.world().setService<platform::AudioBackend>(&audio);
        buildAdManager(engine.world(), {.area = gnhw::EN, .periodicInsert = false});
        auto& clock = engine.world().create("Clockwork").add<Clockwork>();
        engine.runFor(0.5f);
        ADManager& ads = *ADManager::instance(engine.world());
        auto& java = jnitest::javaHost(engine);

        int rewards = 0, failures = 0;
        c.start(ads, rewards, failures);
        EXPECT_EQ(java.query("covering"), true);
        engine.step();
        ASSERT_TRUE(engine.world().suspended());
        const double gameTime = engine.world().time().time;
        const int updates = clock.updates;
        stepFor(engine, 100);
        EXPECT_EQ(engine.world().time().time, gameTime);
        EXPECT_EQ(clock.updates, updates);
        EXPECT_TRUE(audio.paused);

        if (c.playerCloses) {
            ASSERT_TRUE(java.runtime().call(
                {platform::JavaTarget::ActivityInstance, {}, c.playerCloses, {}, {}}));
        }
        ASSERT_TRUE(jnitest::stepUntil(engine, [&] { return !engine.world().suspended(); }));
        engine.runFor(0.5f);
        EXPECT_EQ(java.query("covering"), false);
        EXPECT_FALSE(audio.paused);
        EXPECT_NEAR(engine.world().time().time - gameTime, 0.5, 0.05);
        EXPECT_GT(clock.updates, updates);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(failures, c.failures);
        EXPECT_FALSE(ads.videoPending());
    }
}
