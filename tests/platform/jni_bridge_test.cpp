// The Java bridge over JNI against a real virtual machine and the game's Java host class: calls
// out with their arguments and results, notices back from Java's threads, and every way a call
// can fail on the Java side without taking the game down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/bridge/jni_strings.h"
#include "platform/core/log.h"
#include "tests/platform/jni_fixture.h"

using namespace platform;
using jnitest::javaEngine;
using jnitest::stepUntil;

namespace {

/// Stands where the ad manager stands and records the notices with the thread they ran on.
class NoticeLog : public Component {
  public:
    std::vector<std::string> got;
    std::vector<std::thread::id> threads;

  protected:
    void awake() override {
        for (const char* m : {"onVideoShow", "onVideoComplete", "onVideoClose", "onVideoFailed",
                              "onRetrurnBtnStr", "enterVivoGameCenterSucccess", "corvaExitGame"})
            acceptMessage(m, [this, m](const std::string& arg) {
                got.push_back(arg.empty() ? std::string(m) : std::string(m) + ":" + arg);
                threads.push_back(std::this_thread::get_id());
            });
    }
};

class JniBridge : public ::testing::Test {
  protected:
    void make(HostOptions host = {}, jnitest::JavaSettings settings = {}) {
        engine.reset();
        engine = std::make_unique<Engine>(javaEngine(host, std::move(settings)));
        ASSERT_NE(engine->host(), nullptr);
        GameObject& g = engine->world().create("ADManager");
        notices = &g.add<NoticeLog>();
    }
    JniDesktopHost& host() { return jnitest::javaHost(*engine); }
    std::optional<int> call(JavaCall c) { return engine->bridge().runtime()->call(c); }
    bool callStatic(const char* method, JavaArgs args = {}) {
        return engine->bridge().callStatic(kHostActivityClass, method, std::move(args));
    }
    /// Lines that the Java host wrote to the device log.
    std::vector<std::string> javaLines() const {
        std::vector<std::string> out;
        for (const LogLine& l : logs.lines())
            if (l.tag == "JavaHost") out.push_back(l.text);
        return out;
    }

    LogCapture logs;
    std::unique_ptr<Engine> engine;
    NoticeLog* notices = nullptr;
};

}  // namespace

TEST_F(JniBridge, ActivityQueriesAnswerTheHostSettings) {
    make({.adType = 4, .languageType = 1});
    EXPECT_EQ(engine->bridge().callActivityInt("getGGtype"), 4);
    EXPECT_EQ(engine->bridge().callActivityInt("getLanguageType"), 1);
    make({.adType = 0, .languageType = 2});
    EXPECT_EQ(engine->bridge().callActivityInt("getGGtype"), 0);
    EXPECT_EQ(engine->bridge().callActivityInt("getLanguageType"), 2);
    EXPECT_EQ(javaLines(), (std::vector<std::string>{"getGGtype", "getLanguageType", "getGGtype",
                                                     "getLanguageType"}));
}

TEST_F(JniBridge, IntAndStringArgumentsArriveInOrderInEveryScript) {
    make();
    ASSERT_TRUE(callStatic("showNative", {10, -20, 300}));
    ASSERT_TRUE(callStatic("slts", {16, std::string("适龄 16+ \"quoted\"")}));
    // Outside the basic plane and an embedded NUL: where JNI's modified UTF-8 would differ.
    ASSERT_TRUE(callStatic("androidToast", {std::string("奖励 🎁 done")}));
    ASSERT_TRUE(callStatic("onEvent", {std::string("a\0b", 3)}));
    EXPECT_EQ(host().query("nativeShown"), true);
    EXPECT_EQ(javaLines(), (std::vector<std::string>{
                               "showNative 10 -20 300",
                               "slts 适龄提示 16+ · Age rating 16+: 适龄 16+ \"quoted\"",
                               "androidToast 奖励 🎁 done",
                               std::string("onEvent a\0b", 11),
                           }));
}

TEST_F(JniBridge, NoticesFromJavaThreadsArriveOnTheMainThreadAtTheNextFrame) {
    make({.videoSeconds = 600.0f, .nativeAdData = "logo=http://x/🎁.png;img=图"});
    engine->step();
    ASSERT_TRUE(callStatic("showVideo"));
    ASSERT_TRUE(callStatic("showNativeImage_selfId", {std::string("p1")}));
    // Queued by the host's calls, delivered only when the next frame starts.
    EXPECT_TRUE(notices->got.empty());
    EXPECT_EQ(engine->bridge().pendingMessages(), 2u);
    engine->step();
    EXPECT_EQ(notices->got, (std::vector<std::string>{
                                "onVideoShow", "onRetrurnBtnStr:logo=http://x/🎁.png;img=图"}));
    // The player closes the video early, then watches a short one: its completion comes from the
    // host's timer thread.
    ASSERT_TRUE(call({JavaTarget::ActivityInstance, {}, "closeVideo", {}, JavaReturn::Void}));
    ASSERT_TRUE(host().setOption("videoMillis", "10"));
    ASSERT_TRUE(callStatic("showVideo"));
    ASSERT_TRUE(stepUntil(*engine, [&] { return notices->got.size() == 5; }));
    EXPECT_EQ(notices->got,
              (std::vector<std::string>{"onVideoShow", "onRetrurnBtnStr:logo=http://x/🎁.png;img=图",
                                        "onVideoClose", "onVideoShow", "onVideoComplete"}));
    EXPECT_EQ(host().query("videoPlaying"), false);
    for (std::thread::id t : notices->threads)
        EXPECT_EQ(t, std::this_thread::get_id());
}

TEST_F(JniBridge, HostDialogsAndFailingVideosAnswerWithTheirNotices) {
    make({.videosFail = true}, {{"dialogMillis", "0"}});
    ASSERT_TRUE(callStatic("showVideo"));
    ASSERT_TRUE(callStatic("enterVivoGameCenter"));
    ASSERT_TRUE(stepUntil(*engine, [&] { return notices->got.size() == 2; }));
    EXPECT_EQ(notices->got,
              (std::vector<std::string>{"onVideoFailed", "enterVivoGameCenterSucccess"}));
    EXPECT_EQ(host().query("videoPlaying"), false);
}

TEST_F(JniBridge, JavaSideFailuresAreRefusedWithALogLineAndTheBridgeGoesOn) {
    make({}, {{"failing", "more"}});
    struct Case {
        const char* what;
        JavaCall call;
        const char* logged;  // how the device log line starts; the virtual machine words the rest
    };
    using T = JavaTarget;
    using R = JavaReturn;
    const Case cases[] = {
        {"a host method that throws",
         {T::StaticMethod, kHostActivityClass, "more", {}, R::Void},
         "more() threw: java.lang.IllegalStateException: host method more failed"},
        {"no such class",
         {T::StaticMethod, "org.arena.game.Missing", "more", {}, R::Void},
         "no Java class org.arena.game.Missing: java.lang.ClassNotFoundException"},
        {"no such method",
         {T::StaticMethod, kHostActivityClass, "showAll", {}, R::Void},
         "no Java method showAll()V on org.arena.game.HostActivity: java.lang.NoSuchMethodError"},
        {"arguments of the wrong kinds",
         {T::StaticMethod, kHostActivityClass, "showNative", {std::string("1"), 2, 3}, R::Void},
         "no Java method showNative(Ljava/lang/String;II)V on org.arena.game.HostActivity: "
         "java.lang.NoSuchMethodError"},
        {"a static method called on the activity",
         {T::ActivityInstance, {}, "more", {}, R::Void},
         "no Java method more()V on <activity>: java.lang.NoSuchMethodError"},
    };
    for (const Case& c : cases) {
        logs.clear();
        EXPECT_EQ(call(c.call), std::nullopt) << c.what;
        const std::string logged = c.logged;
        EXPECT_TRUE(std::any_of(logs.lines().begin(), logs.lines().end(), [&](const LogLine& l) {
            return l.level == LogLevel::Error && l.text.rfind(logged, 0) == 0;
        })) << c.what;
        // Nothing is left pending in Java: the next call goes through.
        EXPECT_EQ(engine->bridge().callActivityInt("getGGtype"), 2) << c.what;
    }
    // The game's own calls log their failure too.
    EXPECT_FALSE(callStatic("more"));
    EXPECT_TRUE(logs.contains("Java call more() failed"));
    // The debug line says where in the host it was thrown.
    EXPECT_TRUE(std::any_of(logs.lines().begin(), logs.lines().end(), [](const LogLine& l) {
        return l.text.rfind("thrown at org.arena.game.HostActivity.enter(HostActivity.java:", 0) ==
               0;
    }));
}

TEST_F(JniBridge, CallsFromAThreadNotAttachedToJavaAreRefused) {
    make();
    std::optional<int> result = 7;
    std::thread([&] {
        result = engine->bridge().runtime()->call(
            {JavaTarget::ActivityInstance, {}, "getGGtype", {}, JavaReturn::Int});
    }).join();
    EXPECT_EQ(result, std::nullopt);
    // The other thread's log line waits for the game's next frame.
    EXPECT_FALSE(logs.contains("getGGtype() refused: the calling thread is not attached to Java"));
    engine->step();
    EXPECT_TRUE(logs.contains("getGGtype() refused: the calling thread is not attached to Java"));
    EXPECT_EQ(engine->bridge().callActivityInt("getGGtype"), 2);
}

TEST_F(JniBridge, ANoticeForAnObjectThatIsNotThereIsDroppedWithALogLine) {
    make({.videosFail = true, .noticeObject = "ADManagerOld"});
    ASSERT_TRUE(callStatic("showVideo"));
    engine->step();
    engine->step();
    EXPECT_TRUE(notices->got.empty());
    EXPECT_TRUE(logs.contains("message onVideoFailed for missing object ADManagerOld dropped"));
}

TEST_F(JniBridge, AClosedHostSendsNothingMoreAndANewOneTakesOver) {
    make({.videoSeconds = 0.05f});
    ASSERT_TRUE(callStatic("showVideo"));
    make();  // the first host closes with its video still playing
    ASSERT_TRUE(callStatic("showInsert"));
    EXPECT_EQ(engine->bridge().pendingMessages(), 0u);
    // The new host's own video: its notices are the only ones that arrive.
    ASSERT_TRUE(jnitest::javaHost(*engine).setOption("videoMillis", "60"));
    ASSERT_TRUE(callStatic("showVideo"));
    ASSERT_TRUE(stepUntil(*engine, [&] { return notices->got.size() >= 2; }));
    engine->step();
    EXPECT_EQ(notices->got, (std::vector<std::string>{"onVideoShow", "onVideoComplete"}));
    // The first host's video was due before the second one's: closing it cancelled the notice.
    EXPECT_FALSE(logs.contains(
        "notice onVideoComplete for ADManager from an activity the game does not run dropped"));
}

TEST(JniStrings, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"abc", u"abc"},
        {"成功", u"成功"},
        {"\xF0\x9F\x8E\x81", u"\U0001F381"},
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                  // a byte that starts nothing
        {"\xE6\x88", u"\uFFFD\uFFFD"},  // cut short
        {"\xC0\x80", u"\uFFFD"},        // overlong NUL, JNI's own form
        {"\xED\xA0\x80", u"\uFFFD"},    // an encoded surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(jni::utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");  // a lone surrogate
    EXPECT_EQ(jni::utf16ToUtf8(u"\U0001F381成"), "\xF0\x9F\x8E\x81成");
}
