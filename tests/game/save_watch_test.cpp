// The watch over writes the game already acted on: answers come once, after the outcome settles,
// never while the disk is still busy, and still after the scene that asked has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/common/save_watch.h"
#include "tests/game/game_fixture.h"
#include "tests/support/failing_disk.h"

using game::SaveWatch;

namespace {

class SaveWatchTest : public testing_game::GameFixture {
  protected:
    SaveWatchTest() {
        addStub("First");
        addStub("Second");
        outcomes.store = &disk.store();
        world().addSystem(&outcomes);
        world().loadSceneNow("First");
    }
    ~SaveWatchTest() override { world().removeSystem(&outcomes); }

    /// Writes `value` and watches the write; answers are recorded as "name:saved|failed".
    void writeAndWatch(const std::string& name, int value) {
        disk.store().setInt(name, value);
        SaveWatch::whenSettled(world(), disk.store().lastWrite(), [this, name](bool saved) {
            answers.push_back(name + (saved ? ":saved" : ":failed"));
        });
    }

    FailingDisk disk;
    FailingDisk::Outcomes outcomes;
    std::vector<std::string> answers;
};

}  // namespace

TEST_F(SaveWatchTest, AnswersOnceEachWriteHasSettledInTheOrderOfTheWrites) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "refused" : "committed");
        answers.clear();
        disk.hold();
        if (fails) disk.failKey("Gold");
        writeAndWatch("Gold", fails ? 700 : 900);
        writeAndWatch("Other", 1);
        frames(5);
        EXPECT_TRUE(answers.empty()) << "answered while the disk still holds the writes";
        EXPECT_TRUE(SaveWatch::settling(world()));
        const std::uint64_t failuresBefore = SaveWatch::failures(world());

        disk.settle();
        // The two writes may go to the disk together: both then share the refusal.
        frames(3);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0], fails ? "Gold:failed" : "Gold:saved");
        EXPECT_EQ(answers[1].substr(0, 6), "Other:");
        EXPECT_FALSE(SaveWatch::settling(world()));
        EXPECT_EQ(SaveWatch::failures(world()) - failuresBefore,
                  std::uint64_t(std::count_if(answers.begin(), answers.end(),
                                              [](auto& a) { return a.ends_with(":failed"); })));
        EXPECT_EQ(disk.store().getInt("Gold"), 900) << "the refused 700 is still read";
        frames(3);
        EXPECT_EQ(answers.size(), 2u) << "an answer ran twice";
    }
}

TEST_F(SaveWatchTest, AnAnswerComesAfterTheSceneThatAskedHasGone) {
    disk.hold();
    disk.failAll(true);
    writeAndWatch("Gold", 900);
    world().loadSceneNow("Second");
    frames(2);
    disk.settle();
    frames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"Gold:failed"});
}

TEST_F(SaveWatchTest, ASettledOutcomeIsAnsweredInTheCallWithoutAWatchObject) {
    // The engine's own store here keeps everything in memory and commits in the call.
    settings().setInt("Gold", 5);
    bool answered = false;
    SaveWatch::whenSettled(world(), settings().lastWrite(), [&](bool saved) { answered = saved; });
    EXPECT_TRUE(answered);
    EXPECT_EQ(world().find(SaveWatch::kObjectName), nullptr);
    SaveWatch::whenSettled(world(), platform::WriteOutcome::settled(false),
                           [&](bool saved) { answered = saved; });
    EXPECT_FALSE(answered);
    EXPECT_EQ(SaveWatch::failures(world()), 1u);
}

TEST_F(SaveWatchTest, AnAnswerMayWatchAFurtherWrite) {
    disk.hold();
    disk.store().setInt("cell", 1);
    SaveWatch::whenSettled(world(), disk.store().lastWrite(), [this](bool) {
        disk.hold();
        writeAndWatch("Gold", -500);
    });
    disk.settle();
    frames(2);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(SaveWatch::settling(world())) << "the second write is still on its way";
    disk.settle();
    frames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"Gold:saved"});
}
