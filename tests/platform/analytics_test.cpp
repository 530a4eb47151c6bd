// The analytics queue: what the sinks receive, that no event is lost to a kill or to a collector
// that is down, and that a full queue gives up its oldest events.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/analytics/json.h"
#include "platform/analytics/queued_analytics.h"
#include "platform/core/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collector.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A file that was never created gives an empty vector, because the failed stream ends the loop at
// once. Tests therefore see a missing file as a wrong line count.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// The default path is SQLite's name for a database in memory, so a test that passes no path leaves
// no queue file behind. The clock stands still so that the "time" field can be compared as literal
// text.
QueuedAnalyticsOptions fixedClock(std::string queuePath = ":memory:") {
    QueuedAnalyticsOptions o;
    o.queuePath = std::move(queuePath);
    o.clock = [] { return std::int64_t{1700000000123}; };
    return o;
}

// The search goes on one character after the start of the last match, so overlapping matches count
// too: "aa" occurs twice in "aaa".
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

/// A sink that answers as told and keeps every batch it was given.
class ScriptedSink : public AnalyticsSink {
  public:
    // Kept outside the sink because the queue takes ownership of the sink. The test holds this
    // part, changes `answer` between polls and reads `batches`, so it must outlive the queue.
    struct Shared {
        DeliveryState answer = DeliveryState::Accepted;
        std::vector<std::vector<std::string>> batches;
    };
    explicit ScriptedSink(Shared& s) : s_(s) {}
    void start(std::vector<std::string> events) override {
        s_.batches.push_back(std::move(events));
    }
    DeliveryState poll() override { return s_.answer; }

  private:
    Shared& s_;
};

/// Polls the queue (and the collector) until `done`, at most `rounds` times.
template <class Done>
void pumpUntil(QueuedAnalytics& a, TinyCollector* c, double now, Done done, int rounds = 5000) {
    // `done` is checked before each poll, so a condition that already holds costs no poll. `now`
    // stays the same throughout: real time passes for the sockets, about 1 ms a round, while the
    // queue's own retry waits do not advance.
    for (int i = 0; i < rounds && !done(); ++i) {
        a.poll(now);
        if (c) c->pump();
        ::usleep(1000);
    }
}

}  // namespace

TEST(AnalyticsJson, StringsAreEscapedAndUtf8PassesThrough) {
    // Broken UTF-8 costs one replacement character per bad byte, not per sequence: a three-byte
    // character cut after two bytes gives two, an encoded surrogate gives three. The explicit
    // lengths keep the zero byte inside its string, and both 0x7f and "/" pass unescaped.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\" \\ /", R"("say \"hi\" \\ /")"},
        {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"玩家 🐍 é", "\"玩家 🐍 é\""},
        {"bad \xff byte", R"("bad \ufffd byte")"},
        {"cut \xe7\x8e", R"("cut \ufffd\ufffd")"},
        {"overlong \xc0\xaf", R"("overlong \ufffd\ufffd")"},
        {"surrogate \xed\xa0\x80", R"("surrogate \ufffd\ufffd\ufffd")"},
    };
    for (const auto& c : cases) {
        std::string out;
        json::appendString(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(AnalyticsJson, ValuesKeepTheirKind) {
    // The text alone must tell an integer from a double, so 37.0 keeps its ".0", and the string
    // "7" keeps its quotes. JSON has no form for NaN or infinity, which become null.
    const struct {
        AnalyticsValue in;
        const char* out;
    } cases[] = {
        {std::int64_t{37}, "37"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {37.0, "37.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {true, "true"},
        {false, "false"},
        {std::string("7"), R"("7")"},
    };
    for (const auto& c : cases) {
        std::string out;
        json::appendValue(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(QueuedAnalytics, JsonLinesHoldEachEventWithItsParametersInOrder) {
    TempDir dir;
    QueuedAnalytics a(makeJsonLinesSink(dir.file("events.jsonl")), fixedClock());
    a.report("level_finish", {{"level_number", std::int64_t{1}},
                              {"time", 37.0},
                              {"connection", true},
                              {"result", std::string("win")},
                              {"nick", std::string("玩家 \"q\"\n")}});
    // An event without parameters still carries an empty "params" list. The next event has "z"
    // before "a", which would swap if the parameters passed through a sorted container.
    a.report("rate_us", {});
    a.report("z_first_key_sorts_last", {{"z", std::int64_t{2}}, {"a", false}});
    // sendNow only asks for a delivery; the poll after it carries it out. With this sink one poll
    // is enough to write the file and empty the queue.
    a.sendNow();
    a.poll(0.0);
    EXPECT_EQ(a.queued(), 0u);
    EXPECT_EQ(readLines(dir.file("events.jsonl")),
              (std::vector<std::string>{
                  R"({"id":1,"name":"level_finish","time":1700000000123,"params":)"
                  R"([["level_number",1],["time",37.0],["connection",true],["result","win"],)"
                  R"(["nick","玩家 \"q\"\n"]]})",
                  R"({"id":2,"name":"rate_us","time":1700000000123,"params":[]})",
                  R"({"id":3,"name":"z_first_key_sorts_last","time":1700000000123,)"
                  R"("params":[["z",2],["a",false]]})",
              }));
}

TEST(QueuedAnalytics, EventsSurviveAKilledGameAndGoOutOnTheNextRun) {
    TempDir dir;
    const std::string queue = dir.file("analytics.db");
    // The child plays the game that dies. Each process opens its own SQLite connection after the
    // fork, and the parent opens the file only once the child is gone, so no connection is shared
    // between them.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ScriptedSink::Shared never;
        never.answer = DeliveryState::Failed;
        QueuedAnalytics a(std::make_unique<ScriptedSink>(never), fixedClock(queue));
        // SIGKILL cannot be caught and no destructor runs, so an event has to be in the file by
        // the time report returns. The child never polls either, so nothing is delivered before it
        // dies.
        for (int i = 1; i <= 3; ++i)
            a.report("e" + std::to_string(i), {{"i", std::int64_t{i}}});
        ::kill(::getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Shows that the child really died by a signal. Had it reached _exit, it would have ended
    // normally and this would fail.
    ASSERT_TRUE(WIFSIGNALED(status));

    QueuedAnalytics a(makeJsonLinesSink(dir.file("events.jsonl")), fixedClock(queue));
    EXPECT_EQ(a.queued(), 3u);
    a.poll(0.0);  // what an earlier run left goes out without being asked
    const auto lines = readLines(dir.file("events.jsonl"));
    // An ASSERT, because the loop below indexes three lines.
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(lines[i - 1].find(fmt::format(R"("name":"e{}")", i)), std::string::npos);
    EXPECT_EQ(a.queued(), 0u);
}

TEST(QueuedAnalytics, DamagedQueueFileIsMovedAsideAndANewQueueStarts) {
    TempDir dir;
    // A SQLite file starts with a fixed text header, so 5000 equal bytes cannot be opened as a
    // database.
    std::ofstream(dir.file("analytics.db"), std::ios::binary) << std::string(5000, '\x5a');
    // Must exist before the queue is built, since the move aside happens, and is logged, in the
    // queue's constructor.
    LogCapture capture;
    QueuedAnalytics a(makeJsonLinesSink(dir.file("events.jsonl")),
                      fixedClock(dir.file("analytics.db")));
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(fs::exists(dir.file("analytics.db.corrupt-1")));
    a.report("e", {});
    EXPECT_EQ(a.queued(), 1u);
}

namespace {

// Skips the five characters of the key and reads digits up to the next other character:
// {"id":12,"name"... gives 12. A line without an id gives -1, which fails the check for rising
// ids.
std::int64_t idOf(const std::string& line) {
    const auto at = line.find("\"id\":");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + 5));
}

// Joins the first column of the rows, each followed by ";", so one row reads "mine;" and an extra
// row would show. Opening read-only keeps the check from creating or changing the file it looks
// at.
std::string sql(const std::string& path, const char* statement) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, statement, -1, &s, nullptr);
    std::string out;
    while (sqlite3_step(s) == SQLITE_ROW)
        out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + ";";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST(QueuedAnalytics, AForeignDatabaseIsMovedAsideUntouchedAndAnOldUnmarkedQueueIsKept) {
    TempDir dir;
    const std::string queue = dir.file("analytics.db");
    {
        // This file is a valid SQLite database, so opening it succeeds; only its contents show
        // that it is not a queue.
        sqlite3* db = nullptr;
        sqlite3_open(queue.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE notes (what TEXT); INSERT INTO notes VALUES ('mine');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    {
        QueuedAnalytics a(makeJsonLinesSink(dir.file("events.jsonl")), fixedClock(queue));
        a.report("e", {});
        EXPECT_EQ(a.queued(), 1u);
    }
    const std::string aside = queue + ".corrupt-1";
    EXPECT_EQ(sql(aside, "SELECT what FROM notes"), "mine;");
    EXPECT_EQ(sql(aside, "SELECT name FROM sqlite_master"), "notes;");  // no table added
    // "delete" is SQLite's default journal mode. Write-ahead logging is recorded in the file
    // itself, so this shows that the journal mode was not switched to it before the move.
    EXPECT_EQ(sql(aside, "PRAGMA journal_mode"), "delete;");
    EXPECT_EQ(sql(queue, "PRAGMA application_id"), "1095913041;");

    // A queue made before files were marked: our table and nothing else. Its events stay.
    TempDir old;
    const std::string oldQueue = old.file("analytics.db");
    {
        sqlite3* db = nullptr;
        sqlite3_open(oldQueue.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
                     "NULL, time_ms INTEGER NOT NULL, params TEXT NOT NULL);"
                     "INSERT INTO events (name, time_ms, params) VALUES ('kept', 1, '[]');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QueuedAnalytics a(makeJsonLinesSink(old.file("events.jsonl")), fixedClock(oldQueue));
    EXPECT_EQ(a.queued(), 1u);
    EXPECT_FALSE(fs::exists(oldQueue + ".corrupt-1"));
    // Opening the old queue also marks it, with the same application id that a newly made queue
    // gets.
    EXPECT_EQ(sql(oldQueue, "PRAGMA application_id"), "1095913041;");
}

// A collector drops an id it has seen: ids never start again at 1, neither after a move-aside
// nor in a queue that lives in memory because the file cannot be written.
TEST(QueuedAnalytics, EventIdsNeverRepeatAcrossAMoveAsideOrAQueueKeptInMemory) {
    TempDir dir;
    const std::string queue = dir.file("analytics.db");
    const std::string file = dir.file("events.jsonl");
    // Captured by reference, so each later run sees the time moved on here, even though the queue
    // gets a copy of the options.
    std::int64_t clockMs = 1700000000123;
    auto options = fixedClock(queue);
    options.clock = [&clockMs] { return clockMs; };
    // One run of the game: open the queue, report, deliver, and close it again on return. The file
    // can be damaged or change its permissions between calls because no queue holds it open.
    auto deliver = [&](int events) {
        QueuedAnalytics a(makeJsonLinesSink(file), options);
        for (int i = 0; i < events; ++i)
            a.report("e", {});
        a.sendNow();
        a.poll(0.0);
    };
    deliver(5);
    // Overwrites the whole queue, and with it whatever it held about the five ids already used.
    // The next queue cannot learn them from this file.
    std::ofstream(queue, std::ios::binary | std::ios::trunc) << std::string(5000, '\x5a');
    clockMs += 10;
    deliver(3);  // moved aside: a fresh queue
    EXPECT_TRUE(fs::exists(queue + ".corrupt-1"));
    clockMs += 10;
    deliver(2);  // the fresh queue goes on from where it was
    // A queue the game cannot write (a folder that is not its own): this run's events live in
    // memory and are delivered all the same. Root writes anything, so the child drops to nobody.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(queue.c_str(), 0444);
    // Only root may give a file away, so the call returns 0 for root and -1 for an ordinary user.
    // Root's child changes its user and needs to own the output file to append to it; an ordinary
    // user's child owns it already.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), ::geteuid() == 0 ? 0 : -1);
    clockMs += 10;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: once the user is changed, the process may no longer change its
        // group. Exit code 3 makes the parent's check fail instead of letting the test run with
        // root's rights.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
        deliver(2);
        _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::chmod(queue.c_str(), 0644);
    clockMs += 10;
    // The queue file is writable again but could not record the ids the child used in memory. This
    // run's id must still be higher than those.
    deliver(1);
    std::map<std::int64_t, int> seen;
    std::int64_t last = 0;
    for (const std::string& line : readLines(file)) {
        const std::int64_t id = idOf(line);
        // A new id is inserted as 0 and becomes 1; a repeated one reaches 2 and fails.
        EXPECT_EQ(++seen[id], 1) << "id " << id << " delivered twice";
        EXPECT_GT(id, last) << "ids went back";
        last = id;
    }
    // The runs reported 5 + 3 + 2 + 2 + 1 events, so none was lost on the way.
    EXPECT_EQ(seen.size(), 13u);
}

TEST(QueuedAnalytics, FullQueueDropsTheOldestWithOneLogLine) {
    TempDir dir;
    auto options = fixedClock();
    options.maxEvents = 5;
    QueuedAnalytics a(makeJsonLinesSink(dir.file("events.jsonl")), options);
    LogCapture capture;
    for (int i = 1; i <= 8; ++i)
        a.report("e" + std::to_string(i), {});
    EXPECT_EQ(a.queued(), 5u);
    // Three events are dropped, e1 to e3, but the message appears once rather than once per drop.
    EXPECT_EQ(capture.count("event queue full (5 events): dropping the oldest"), 1);
    a.sendNow();
    a.poll(0.0);
    const auto lines = readLines(dir.file("events.jsonl"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines.front().find(R"("name":"e4")"), std::string::npos);
    EXPECT_NE(lines.back().find(R"("name":"e8")"), std::string::npos);
}

TEST(QueuedAnalytics, FailuresRetryAfterGrowingWaitsAndBatchesDrainTheQueue) {
    ScriptedSink::Shared sink;
    sink.answer = DeliveryState::Failed;
    auto options = fixedClock();
    options.batchSize = 2;
    options.firstRetryDelay = 5.0;
    options.maxRetryDelay = 12.0;
    options.flushInterval = 30.0;
    QueuedAnalytics a(std::make_unique<ScriptedSink>(sink), options);
    for (int i = 0; i < 5; ++i)
        a.report("e", {});
    a.sendNow();

    // Attempts at 0, then 5, 15 (wait 10), 27 (wait capped at 12).
    const double attempts[] = {0.0, 5.0, 15.0, 27.0};
    std::size_t expected = 0;
    // The waits double from 5 to 10, and 20 is cut to 12. Each round checks that nothing starts
    // 0.1 s early, and the second poll at the same time must not start another attempt.
    for (double t : attempts) {
        a.poll(t - 0.1);
        EXPECT_EQ(sink.batches.size(), expected) << "too early at " << t;
        a.poll(t);  // started and failed at once
        a.poll(t);
        EXPECT_EQ(sink.batches.size(), ++expected) << t;
    }
    EXPECT_EQ(a.failedDeliveries(), 4);
    EXPECT_EQ(a.queued(), 5u);

    sink.answer = DeliveryState::Accepted;
    sink.batches.clear();
    // The next attempt is due at 27 + 12 = 39. After a success the following batch needs no wait,
    // so the five events drain in batches of two while the time stays at 39.
    for (int i = 0; i < 6; ++i)
        a.poll(39.0);
    EXPECT_EQ(a.queued(), 0u);
    ASSERT_EQ(sink.batches.size(), 3u);  // 2 + 2 + 1
    EXPECT_EQ(sink.batches[2].size(), 1u);

    // Unasked, a new event waits for the periodic delivery.
    a.report("late", {});
    // The 30 s interval runs from the last delivery at 39, not from the report or from this poll:
    // 68.9 is too early and 69 is due.
    a.poll(40.0);
    a.poll(68.9);
    EXPECT_EQ(sink.batches.size(), 3u);
    a.poll(69.0);
    EXPECT_EQ(sink.batches.size(), 4u);
}

TEST(QueuedAnalytics, CollectorThatIsDownLosesNothingAndGetsEveryEventOnceWhenUp) {
    // A proxy from the environment must not carry loopback requests elsewhere.
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    // Chosen before anything listens on it, so the first attempt is refused and the collector can
    // take the same port later.
    const std::uint16_t port = freeLoopbackPort();
    auto options = fixedClock();
    QueuedAnalytics a(makeHttpCollectorSink(fmt::format("http://127.0.0.1:{}/events", port), 5.0),
                      options);
    a.report("level_start",
             {{"level_number", std::int64_t{1}}, {"level_name", std::string("01_grass")}});
    a.report("level_finish", {{"result", std::string("win")}});
    a.sendNow();

    // Nothing listens: the connection is refused.
    pumpUntil(a, nullptr, 0.0, [&] { return a.failedDeliveries() == 1; });
    ASSERT_EQ(a.failedDeliveries(), 1);
    EXPECT_EQ(a.queued(), 2u);

    // Up, but refusing with 503; the retry waits for its back-off first.
    TinyCollector collector(port);
    ASSERT_TRUE(collector.listening());
    collector.status = 503;
    // The condition never holds, so the full 50 rounds run with the collector up, which shows that
    // the retry is waiting and not just slow.
    pumpUntil(
        a, &collector, 1.0, [&] { return false; }, 50);
    EXPECT_TRUE(collector.requests.empty());
    // The request arrives and is answered, yet a 503 counts as a failed delivery, so both events
    // stay queued.
    pumpUntil(a, &collector, 5.0, [&] { return a.failedDeliveries() == 2; });
    ASSERT_EQ(collector.requests.size(), 1u);
    EXPECT_EQ(a.queued(), 2u);

    // Healthy: one POST carries the whole queue, including an event reported meanwhile.
    collector.status = 200;
    a.report("stage_start", {{"level_loop", std::int64_t{3}}});
    pumpUntil(a, &collector, 20.0, [&] { return a.queued() == 0; });
    EXPECT_EQ(a.queued(), 0u);
    ASSERT_EQ(collector.acceptedBodies.size(), 1u);
    const std::string& body = collector.acceptedBodies[0];
    // The first two events keep ids 1 and 2 after two failed attempts, so a collector can
    // recognise an event that is sent again.
    EXPECT_EQ(
        body,
        R"({"events":[)"
        R"({"id":1,"name":"level_start","time":1700000000123,)"
        R"("params":[["level_number",1],["level_name","01_grass"]]},)"
        R"({"id":2,"name":"level_finish","time":1700000000123,"params":[["result","win"]]},)"
        R"({"id":3,"name":"stage_start","time":1700000000123,"params":[["level_loop",3]]}]})");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(collector.requests.back().rfind("POST /events HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(count(collector.requests.back(), "Content-Type: application/json"), 1);

    // Nothing is sent twice once accepted.
    a.sendNow();
    // Runs all 50 rounds at a later time with an empty queue; a repeated delivery would add a
    // second body.
    pumpUntil(
        a, &collector, 40.0, [&] { return false; }, 50);
    EXPECT_EQ(collector.acceptedBodies.size(), 1u);
}
