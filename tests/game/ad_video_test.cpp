// Rewarded videos through the ad manager: rewards, failures, toasts and stray notices.
#include <gtest/gtest.h>

#include "tests/game/ad_fixture.h"

using namespace adtest;

namespace {

// Each outcome of a requested video raises one of two counters. A new make() leaves the counters
// alone, so tests that loop over cases set them back themselves.
class AdVideo : public AdFixture {
  protected:
    /// Asks for a video that counts its outcomes.
    void request() {
        ads().showVideo([this] { ++rewards; }, [this] { ++failures; });
    }
    int rewards = 0;
    int failures = 0;
};

// Writes every notice down as its kind and index, in order of arrival, so one comparison of the
// list checks kind, index, order and the absence of extra calls.
class Listener : public ADCallback {
  public:
    std::vector<std::string> got;
    void onVideoComplete(int i) override { got.push_back("complete " + std::to_string(i)); }
    void onVideoFailed(int i) override { got.push_back("failed " + std::to_string(i)); }
    void onVideoClose(int i) override { got.push_back("close " + std::to_string(i)); }
    void onVideoShow(int i) override { got.push_back("show " + std::to_string(i)); }
};

}  // namespace

TEST_F(AdVideo, WithAdsOffTheRewardComesAtOnceWithTheRewardToast) {
    for (gnhw area : {gnhw::CN, gnhw::APP}) {
        make({.area = area, .hostAnswer = 0});
        step();
        rewards = 0;
        // With a host answer of 0 the reward is paid inside this call: no step follows before the
        // check, and the host is never asked for a video.
        request();
        EXPECT_EQ(rewards, 1);
        EXPECT_EQ(host().count("showVideo"), 0);
        EXPECT_EQ(toasts(), (std::vector<std::string>{"成功获得奖励"}));
        EXPECT_TRUE(logs.contains("==onVideoComplete=="));
    }
}

TEST_F(AdVideo, ACompletedVideoPaysOnceWithTheToastOfTheMode) {
    struct Case {
        gnhw area;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {gnhw::CN, {"观看完整视频可获得奖励", "成功获得奖励"}},
        {gnhw::EN, {"Watch the full video for a reward", "Reward for success"}},
    };
    for (const Case& c : cases) {
        make({.area = c.area, .hostAnswer = 2});
        step();
        rewards = failures = 0;
        request();
        EXPECT_TRUE(logs.contains("==showVideo=="));
        EXPECT_EQ(host().count("showVideo"), 1);
        EXPECT_EQ(rewards, 0);  // the outcome comes as a notice
        // Both notices are sent before a single step, and still their toasts must come in order:
        // the hint to watch to the end belongs to the showing, the reward toast to the completion.
        host().notify("onVideoShow");
        host().notify("onVideoComplete");
        step();
        EXPECT_EQ(rewards, 1);
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(toasts(), c.toasts);
        host().notify("onVideoComplete");  // a repeated notice pays nothing more
        step();
        EXPECT_EQ(rewards, 1);
        EXPECT_EQ(toasts().size(), 2u);
        EXPECT_FALSE(ads().videoPending());
    }
}

TEST_F(AdVideo, CloseAndFailRunTheFailureActionOnce) {
    struct Case {
        const char* notice;
        const char* toast;
    };
    // Each ending has its own toast. No onVideoShow is sent here, so the hint to watch the whole
    // video must be missing from the list.
    for (const Case c : {Case{"onVideoClose", "未观看完整视频无法获得奖励"},
                         Case{"onVideoFailed", "暂时无广告"}}) {
        SCOPED_TRACE(c.notice);
        make({.area = gnhw::CN, .hostAnswer = 1});
        step();
        rewards = failures = 0;
        request();
        host().notify(c.notice);
        step();
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast}));
        // The first notice settled the request. Neither its repetition nor a completion that
        // contradicts it may move a counter.
        host().notify(c.notice);
        host().notify("onVideoComplete");  // late notices of a settled request
        step();
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(rewards, 0);
    }
}

TEST_F(AdVideo, ARequestWithoutAFailureActionIsSafeToFail) {
    make({.area = gnhw::EN});
    step();
    // The failure action is left out here, and the failure toast must appear all the same.
    ads().showVideo([this] { ++rewards; });
    host().notify("onVideoFailed");
    step();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"No advertising for the time being"}));
}

TEST_F(AdVideo, CompletionWithNoActiveManagerObjectPaysNothing) {
    make({.area = gnhw::CN, .hostAnswer = 0});
    step();
    // Even the immediate reward of the mode without ads depends on the manager's object being
    // active: the action is not run and no toast is shown.
    ads().gameObject().setActive(false);
    request();
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(logs.contains("ADManager"));
    EXPECT_FALSE(logs.contains("==onVideoComplete=="));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(AdVideo, TheListenerFormReportsToItsListenerWithItsIndex) {
    make({.area = gnhw::EN});
    step();
    auto listener = std::make_shared<Listener>();
    // The 7 is the caller's own index, which comes back with each notice so that one listener can
    // tell several requests apart.
    ads().showVideo(listener, 7);
    host().notify("onVideoShow");
    host().notify("onVideoComplete");
    step();
    EXPECT_EQ(listener->got, (std::vector<std::string>{"show 7", "complete 7"}));
}

TEST_F(AdVideo, AFailureActionOfAnEarlierRequestDoesNotRunForALaterOne) {
    make({.area = gnhw::EN});
    step();
    request();
    host().notify("onVideoComplete");
    step();
    auto listener = std::make_shared<Listener>();
    // The first request was completed, so its failure action was never used. If it were still
    // held, this close would run it and raise the failure count.
    ads().showVideo(listener, 2);
    host().notify("onVideoClose");
    step();
    EXPECT_EQ(listener->got, (std::vector<std::string>{"close 2"}));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdVideo, AListenerThatIsGoneIsSkipped) {
    make({.area = gnhw::EN});
    step();
    // The caller's shared_ptr dies with this statement, yet the completion that follows must be
    // handled to its end, toast included.
    ads().showVideo(std::make_shared<Listener>(), 1);  // nobody keeps it
    host().notify("onVideoComplete");
    step();
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Reward for success"}));
}

TEST_F(AdVideo, WithAdsOffTheListenerCompletesAtOnce) {
    make({.area = gnhw::CN, .hostAnswer = 0});
    step();
    auto listener = std::make_shared<Listener>();
    // The completion arrives within this call and without a show notice before it, as no video was
    // played.
    ads().showVideo(listener, 3);
    EXPECT_EQ(listener->got, (std::vector<std::string>{"complete 3"}));
    EXPECT_TRUE(logs.contains("==showVideo=="));
    EXPECT_TRUE(logs.contains("==ggtype=0="));
}

TEST_F(AdVideo, ANoticeWithAnUnknownMethodIsDroppedSafely) {
    make({.area = gnhw::EN});
    step();
    request();
    // One letter too many is enough for no match, and an empty method name is dropped as well. The
    // request stays open through both, so the real completion further down still pays.
    host().notify("onVideoCompleted", "x");
    host().notify("", "");
    step();
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(ads().videoPending());
    EXPECT_TRUE(
        logs.contains("message onVideoCompleted for object ADManager has no receiver, dropped"));
    host().notify("onVideoComplete", "unexpected argument");
    step();
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdVideo, ARewardMayAskForTheNextVideo) {
    make({.area = gnhw::EN});
    step();
    // The reward action asks for a new video while the old completion is still being handled. Its
    // count goes to 1 here; the second completion runs the action set by request() and brings it
    // to 2.
    ads().showVideo([this] {
        ++rewards;
        request();
    });
    host().notify("onVideoComplete");
    step();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(ads().videoPending());  // the new request is not wiped by the old one's ending
    host().notify("onVideoComplete");
    step();
    EXPECT_EQ(rewards, 2);
}
