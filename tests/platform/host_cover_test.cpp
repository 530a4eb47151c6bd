// A host's full-screen screen holds the game still through the bridge, whichever host reports it:
// from the next frame the scene gets no ticks and no presses, game time and sound stop, and the
// screens that outlive scenes go on; all of it comes back when the host reports the cover gone.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/bridge/java_bridge.h"
#include "platform/host/recording_host.h"
#include "tests/platform/ui_test_fixture.h"

using namespace platform;

namespace {

class PausableAudio : public AudioBackend {
  public:
    void play(const std::string&, float) override {}
    void setPaused(bool p) override { paused = p; }
    bool paused = false;
};

class Ticker : public Component {
  public:
    int updates = 0;
    /// Whether the world was suspended at each "ping", in order.
    std::vector<bool> pings;

  protected:
    void awake() override {
        acceptMessage("ping", [this](const std::string&) { pings.push_back(world().suspended()); });
    }
    void update() override { ++updates; }
};

/// Keeps every notice batch it sees; with `replace` set, delivers that batch in place of the
/// live one, as a replay does.
class Tap : public NoticeTap {
  public:
    std::vector<BridgeMessage> seen;
    std::vector<BridgeMessage> replace;
    bool replacing = false;
    void notices(World&, std::vector<BridgeMessage>& batch) override {
        seen.insert(seen.end(), batch.begin(), batch.end());
        if (replacing) batch = std::exchange(replace, {});
    }
};

class HostCover : public platform::testing::UiFixture {
  protected:
    HostCover() {
        world.setService<AudioBackend>(&audio);
        scene = &world.create("Scene").add<Ticker>();
        GameObject& kept = world.create("Kept");
        kept.keepAcrossScenes();
        survivor = &kept.add<Ticker>();
        button("SceneButton", canvas, {100, 100}, {100, 60}, sceneClicks);
        GameObject& hostCanvas = world.create("HostCanvas");
        hostCanvas.keepAcrossScenes();
        hostCanvas.add<Canvas>();
        button("HostButton", hostCanvas, {400, 100}, {100, 60}, hostClicks);
        engine.step();
    }
    RecordingHost& host() { return *engine.recordingHost(); }

    PausableAudio audio;
    Ticker* scene = nullptr;
    Ticker* survivor = nullptr;
    int sceneClicks = 0;
    int hostClicks = 0;
    const Vec2 kSceneButton{150, 130};
    const Vec2 kHostButton{450, 130};
};

}  // namespace

TEST_F(HostCover, TheSceneStandsStillFromTheNextFrameUntilTheCoverGoes) {
    host().cover(true);
    EXPECT_FALSE(world.suspended());  // the report waits for the next frame, like a notice
    const double gameTime = world.time().time;
    const int updates = scene->updates, kept = survivor->updates;
    engine.runFor(1.0f);
    EXPECT_TRUE(world.suspended());
    EXPECT_TRUE(engine.bridge().covered());
    EXPECT_EQ(world.time().time, gameTime);  // the covering frame itself already stood still
    EXPECT_EQ(scene->updates, updates);
    EXPECT_EQ(survivor->updates - kept, 60);
    EXPECT_TRUE(audio.paused);
    click(kSceneButton);
    click(kHostButton);
    EXPECT_EQ(sceneClicks, 0);
    EXPECT_EQ(hostClicks, 1);

    host().cover(false);
    engine.step();
    EXPECT_FALSE(world.suspended());
    EXPECT_FALSE(audio.paused);
    EXPECT_FLOAT_EQ(static_cast<float>(world.time().time - gameTime), engine.options().frameTime);
    EXPECT_EQ(scene->updates, updates + 1);
    click(kSceneButton);
    EXPECT_EQ(sceneClicks, 1);
}

TEST_F(HostCover, AButtonPressedBeforeTheCoverDoesNotClickUnderIt) {
    frame(true, kSceneButton);
    host().cover(true);
    frame(true, kSceneButton);
    frame(false, kSceneButton);
    EXPECT_TRUE(world.suspended());
    EXPECT_EQ(sceneClicks, 0);
}

TEST_F(HostCover, ReportsFromAnotherThreadKeepTheirOrderWithTheNotices) {
    Tap tap;
    engine.bridge().setTap(&tap);
    std::thread java([&] {
        engine.bridge().postMessage("Kept", "ping");
        engine.bridge().reportCover(true);
        engine.bridge().postMessage("Kept", "ping");
        engine.bridge().reportCover(false);
        engine.bridge().postMessage("Kept", "ping");
        engine.bridge().reportCover(true);
    });
    java.join();
    EXPECT_EQ(engine.bridge().pendingMessages(), 3u);  // cover reports are not notices
    engine.step();
    EXPECT_EQ(survivor->pings, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(world.suspended());
    // The tap sees the reports among the notices, so a recording keeps them.
    ASSERT_EQ(tap.seen.size(), 6u);
    EXPECT_EQ(tap.seen[1].objectName, JavaBridge::kCoverObject);
    EXPECT_EQ(tap.seen[1].method, "shown");
    EXPECT_EQ(tap.seen[3].method, "hidden");
    engine.bridge().setTap(nullptr);
}

TEST_F(HostCover, ARecordedCoverHoldsAReplayedSceneStill) {
    Tap tap;
    tap.replacing = true;
    engine.bridge().setTap(&tap);
    tap.replace = {{JavaBridge::kCoverObject, "shown", ""}};
    host().notify("ping");  // the live host's notices give way to the recorded ones
    engine.step();
    EXPECT_TRUE(world.suspended());
    EXPECT_TRUE(audio.paused);
    EXPECT_TRUE(survivor->pings.empty());
    tap.replace = {{JavaBridge::kCoverObject, "hidden", ""}};
    engine.step();
    EXPECT_FALSE(world.suspended());
    engine.bridge().setTap(nullptr);
}
