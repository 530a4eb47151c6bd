// The delivered analytics file when things go wrong around it: the part of a line that a killed
// run left, a disk that fills in the middle of a batch, a queue that cannot remove what it sent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/analytics/queued_analytics.h"
#include "tests/reliability/child_process.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

platform::QueuedAnalyticsOptions queueIn(const reliability::TempDir& dir) {
    platform::QueuedAnalyticsOptions o;
    o.queuePath = dir.file("analytics.db");
    o.clock = [] { return std::int64_t{1700000000000}; };
    return o;
}

/// Makes every file write past `bytes` fail as on a full disk (in a child process only).
void limitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

TEST(AnalyticsDelivery, PartOfALineLeftByAKilledRunIsCutBeforeTheNextBatch) {
    reliability::TempDir dir;
    const std::string file = dir.file("analytics.jsonl");
    const std::string whole = R"({"id":1,"name":"a","time":1,"params":[]})";
    std::ofstream(file, std::ios::binary) << whole << "\n{\"id\":2,\"na";
    platform::QueuedAnalytics a(platform::makeJsonLinesSink(file), queueIn(dir));
    a.report("b", {});
    a.sendNow();
    a.poll(0.0);
    // The new event's id follows the clock (a thousand per millisecond), never the 1 of the
    // earlier run's line.
    EXPECT_EQ(
        lines(file),
        (std::vector<std::string>{
            whole, R"({"id":1700000000000001,"name":"b","time":1700000000000,"params":[]})"}));
}

TEST(AnalyticsDelivery, ABatchTheDiskCannotTakeLeavesTheFileAsItWas) {
    reliability::TempDir dir;
    const std::string file = dir.file("analytics.jsonl");
    std::ofstream(file, std::ios::binary) << R"({"id":1,"name":"a","time":1,"params":[]})" << '\n';
    const std::string before = readAll(file);
    const std::string failure = reliability::inChild([&]() -> std::string {
        auto sink = platform::makeJsonLinesSink(file);
        limitFileSize(before.size() + 60);
        sink->start({std::string(50, 'x'), std::string(50, 'y'), std::string(50, 'z')});
        if (sink->poll() != platform::DeliveryState::Failed)
            return "a batch cut short was accepted";
        return readAll(file) == before ? "" : "part of the batch stayed in the file";
    });
    EXPECT_EQ(failure, "");
}

TEST(AnalyticsDelivery, EventsTheQueueCannotRemoveGoOutOncePerRun) {
    reliability::TempDir dir;
    const std::string file = dir.file("analytics.jsonl");
    {
        platform::QueuedAnalytics a(platform::makeJsonLinesSink(file), queueIn(dir));
        a.poll(0.0);  // the first poll: nothing queued yet
        for (int i = 0; i < 20; ++i)
            a.report("e" + std::to_string(i), {});
    }
    const std::string failure = reliability::inChild([&]() -> std::string {
        platform::QueuedAnalytics a(platform::makeJsonLinesSink(file), queueIn(dir));
        // Room for the delivered lines, not for one page of the journal: the removal after each
        // delivery fails.
        limitFileSize(4000);
        for (int frame = 0; frame < 50; ++frame) {
            a.sendNow();
            a.poll(frame * 0.1);
        }
        const auto sent = lines(file);
        return sent.size() == 20 ? "" : std::to_string(sent.size()) + " lines for 20 events";
    });
    EXPECT_EQ(failure, "");
    // The next run, with room again, sends them once more and then forgets them.
    platform::QueuedAnalytics a(platform::makeJsonLinesSink(file), queueIn(dir));
    a.poll(0.0);
    EXPECT_EQ(a.queued(), 0u);
    EXPECT_EQ(lines(file).size(), 40u);
}
