// The Java bridge: calls out, messages in at the start of the next frame, and the JNI signatures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bridge/java_bridge.h"
#include "platform/core/log.h"
#include "platform/host/recording_host.h"

using namespace platform;

namespace {

/// Accepts "ping" and records what it got, with the frame it arrived in.
class Receiver : public Component {
  public:
    std::vector<std::string> got;
    // Runs parallel to `got`: entry i is the frame count read while `got[i]` was being delivered.
    std::vector<std::uint64_t> frames;
    // Optional hook, run at the end of a delivery. `got` has already grown by then, so the hook
    // can tell from its size which message it is in.
    std::function<void()> onPing;

  protected:
    void awake() override {
        acceptMessage("ping", [this](const std::string& arg) {
            got.push_back(arg);
            frames.push_back(world().time().frameCount);
            if (onPing) onPing();
        });
    }
};

class BridgeTest : public ::testing::Test {
  protected:
    // Messages sent through `host.notify` go to the object named here, so the name must match the
    // one created below.
    BridgeTest() : host(bridge, "Target") {
        world.setService<JavaBridge>(&bridge);
        world.addSystem(&bridge);
        bridge.setRuntime(&host);
        receiver = &world.create("Target").add<Receiver>();
    }
    World world;
    // Must stay declared before `host`: members are built in declaration order, and the host takes
    // a reference to the bridge in its constructor.
    JavaBridge bridge;
    RecordingHost host;
    Receiver* receiver = nullptr;
    LogCapture logs;
};

}  // namespace

TEST_F(BridgeTest, MessagesWaitForTheStartOfTheNextFrame) {
    // Brings the frame count to 1, so the delivery in the next step is expected in frame 2.
    world.step(0.02f);
    // Host notices and direct posts share one queue, hence two pending messages that arrive in the
    // order they were sent.
    host.notify("ping", "one");
    bridge.postMessage("Target", "ping", "two");
    EXPECT_TRUE(receiver->got.empty());  // never inside the call that posted it
    EXPECT_EQ(bridge.pendingMessages(), 2u);
    world.step(0.02f);
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(receiver->frames, (std::vector<std::uint64_t>{2, 2}));
    EXPECT_EQ(bridge.pendingMessages(), 0u);
}

TEST_F(BridgeTest, AMessagePostedWhileDeliveringWaitsAnotherFrame) {
    receiver->onPing = [&] {
        // Only the first delivery posts. Without the size check, "echo" would post another "echo"
        // in every later frame.
        if (receiver->got.size() == 1) bridge.postMessage("Target", "ping", "echo");
    };
    host.notify("ping", "first");
    world.step(0.02f);
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"first"}));
    world.step(0.02f);
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"first", "echo"}));
}

TEST_F(BridgeTest, MessagesForUnknownObjectsOrMethodsAreDroppedWithALogLine) {
    bridge.postMessage("Nobody", "ping", "x");
    // The object exists but accepted only "ping", so this takes another path, with its own log
    // line, than the missing object above.
    bridge.postMessage("Target", "pong", "x");
    world.step(0.02f);
    EXPECT_TRUE(receiver->got.empty());
    EXPECT_TRUE(logs.contains("message ping for missing object Nobody dropped"));
    EXPECT_TRUE(logs.contains("message pong for object Target has no receiver, dropped"));
}

TEST_F(BridgeTest, AnInactiveObjectGetsNoMessages) {
    receiver->gameObject().setActive(false);
    bridge.postMessage("Target", "ping", "x");
    world.step(0.02f);
    EXPECT_TRUE(receiver->got.empty());
}

TEST_F(BridgeTest, CallsReachTheRuntimeWithTheirTargetArgumentsAndResult) {
    host.answer("getGGtype", 4);
    EXPECT_EQ(bridge.callActivityInt("getGGtype"), 4);
    // No answer was set for this method, yet the call succeeds: the recording host accepts a void
    // call as it comes.
    EXPECT_TRUE(bridge.callStatic("a.B", "slts", {12, std::string("text")}));
    ASSERT_EQ(host.calls().size(), 2u);
    EXPECT_EQ(host.calls()[0].target, JavaTarget::ActivityInstance);
    EXPECT_EQ(host.calls()[0].returns, JavaReturn::Int);
    const JavaCall& c = host.calls()[1];
    EXPECT_EQ(c.target, JavaTarget::StaticMethod);
    EXPECT_EQ(c.className, "a.B");
    EXPECT_EQ(c.args, (JavaArgs{12, std::string("text")}));
    EXPECT_EQ(describe(c), "slts(12, \"text\")");
}

TEST_F(BridgeTest, AFailedCallReadsAsAbsentAndIsLogged) {
    host.fail("getGGtype");
    // A failure is an empty optional and not 0, so callers can tell it from a real answer of 0.
    EXPECT_EQ(bridge.callActivityInt("getGGtype"), std::nullopt);
    EXPECT_TRUE(logs.contains("Java call getGGtype() failed"));
    // Having no runtime is a valid state: calls return false and leave a log line.
    bridge.setRuntime(nullptr);
    EXPECT_FALSE(bridge.callStatic("a.B", "more"));
    EXPECT_TRUE(logs.contains("no Java runtime, more() dropped"));
}

TEST(JniSignature, FollowsTheArgumentKindsAndResult) {
    struct Case {
        JavaArgs args;
        JavaReturn returns;
        const char* signature;
    };
    // Each argument adds its code in order inside the parentheses, and the result follows them: an
    // int and a string returning int give `I`, `Ljava/lang/String;`, then `I`.
    const Case cases[] = {
        {{}, JavaReturn::Void, "()V"},
        {{}, JavaReturn::Int, "()I"},
        {{std::string("id")}, JavaReturn::Void, "(Ljava/lang/String;)V"},
        {{1, 2, 3}, JavaReturn::Void, "(III)V"},
        {{7, std::string("c")}, JavaReturn::Int, "(ILjava/lang/String;)I"},
    };
    for (const Case& c : cases) {
        JavaCall call{JavaTarget::StaticMethod, "x.Y", "m", c.args, c.returns};
        EXPECT_EQ(jniSignature(call), c.signature);
    }
    // JNI looks classes up by names with slashes, while the bridge's callers write them with dots.
    EXPECT_EQ(jniClassName("org.arena.game.HostActivity"), "org/arena/game/HostActivity");
}
