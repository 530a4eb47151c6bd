// The analytics queue under a game killed at random moments: a child reports events (and delivers
// batches to the JSON-lines file now and then) and acknowledges each event once `report`
// returned; after SIGKILL the queue must open cleanly, and every acknowledged event must reach the
// file on the next run, as whole lines. ARENA_CRASH_TRIALS=N makes more trials.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "platform/analytics/queued_analytics.h"
#include "platform/core/log.h"
#include "tests/reliability/child_process.h"

namespace fs = std::filesystem;
using reliability::mix;

namespace {

/// Event `n` of the sequence; its "seq" parameter names it, its padding varies the batch sizes.
platform::AnalyticsParams eventParams(std::uint32_t n) {
    const std::uint64_t r = mix(n);
    return {{"seq", std::int64_t{n}},
            {"level_number", std::int64_t(r % 20)},
            {"pad", std::string((r >> 8) % 400, 'p')}};
}

/// Adds every "seq" in the delivered file from byte `from` on to `seen` (with how often it came)
/// and returns the end of the last whole line; `torn` counts lines that are not one whole event.
std::uint64_t readDelivered(const std::string& path, std::uint64_t from,
                            std::map<std::uint32_t, int>& seen, int& torn) {
    static const std::regex kLine(
        R"(^\{"id":\d+,"name":"crash_test","time":\d+,"params":)"
        R"(\[\["seq",(\d+)\],\["level_number",\d+\],\["pad","p*"\]\]\}$)");
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (in.eof() || !std::regex_match(line, m, kLine)) {
            ++torn;  // the file ends without a newline, or the line is not one event
        } else {
            ++seen[static_cast<std::uint32_t>(std::stoul(m[1]))];
            from += line.size() + 1;
        }
    }
    return from;
}

}  // namespace

TEST(AnalyticsCrash, NoAcknowledgedEventIsLostWhenTheGameIsKilled) {
    reliability::TempDir dir;
    const std::string dataDir = dir.path().string();
    const std::string delivered = dir.file("analytics.jsonl");
    const int trials = reliability::crashTrials(25);
    std::mt19937 timing(1223);

    std::uint32_t next = 0;             // the first event of the next trial
    std::map<std::uint32_t, int> seen;  // delivered events by "seq", with their copies
    std::uint64_t parsed = 0;           // bytes of the delivered file read so far
    for (int trial = 0; trial < trials; ++trial) {
        const std::uint32_t first = next;
        reliability::AckingChild child([&](const std::function<void(std::uint32_t)>& ack) -> int {
            auto analytics = platform::QueuedAnalytics::inDataDir(dataDir);
            double now = 0.0;
            for (std::uint32_t n = first;; ++n) {
                analytics->report("crash_test", eventParams(n));
                ack(n);
                // Deliveries as the frame loop makes them: a batch now and then, a removal after.
                if (mix(n) % 7 == 0) analytics->sendNow();
                analytics->poll(now += 0.5);
            }
        });
        const int acks = std::uniform_int_distribution<int>(0, 60)(timing);
        std::optional<std::uint32_t> last;
        for (int i = 0; i < acks; ++i)
            if (auto n = child.next(5000)) last = n;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(timing)));
        ASSERT_TRUE(child.kill(last)) << "trial " << trial << ": the reporter stopped on its own";

        // The next run: the queue opens cleanly and delivers what the killed run left behind.
        {
            platform::LogCapture capture;
            auto analytics = platform::QueuedAnalytics::inDataDir(dataDir);
            EXPECT_TRUE(capture.lines().empty())
                << "trial " << trial << ": " << capture.lines().front().text;
            ASSERT_FALSE(fs::exists(dir.file("analytics.db.corrupt-1"))) << "trial " << trial;
            analytics->sendNow();
            for (int i = 0; i < 100 && analytics->queued() > 0; ++i)
                analytics->poll(double(i));
            ASSERT_EQ(analytics->queued(), 0u) << "trial " << trial;
        }
        int torn = 0;
        parsed = readDelivered(delivered, parsed, seen, torn);
        EXPECT_EQ(torn, 0) << "trial " << trial << ": lines that are not whole events";
        const std::uint32_t end = last ? *last + 1 : first;
        for (std::uint32_t n = first; n < end; ++n)
            ASSERT_TRUE(seen.count(n))
                << "trial " << trial << ": acknowledged event " << n << " lost";
        // Nothing that was never reported; the event in flight may have made it.
        ASSERT_TRUE(seen.empty() || seen.rbegin()->first <= end) << "trial " << trial;
        next = seen.count(end) ? end + 1 : end;
    }
    int duplicates = 0;
    for (const auto& [seq, count] : seen)
        duplicates += count - 1;
    EXPECT_GT(next, 0u) << "no event was ever acknowledged";
    // Events sent but not yet removed when the kill came go out twice; the ids tell them apart.
    std::printf("analytics crash: %d trials, %u events, %d delivered twice\n", trials, next,
                duplicates);
}
