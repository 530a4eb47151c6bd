#include "platform/analytics/queued_analytics.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "platform/analytics/json.h"
#include "platform/core/log.h"

namespace platform {

namespace {

constexpr std::string_view kTag = "Analytics";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    // AUTOINCREMENT: an id is never reused, so a collector can drop an event it saw twice.
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " time_ms INTEGER NOT NULL,"
    " params TEXT NOT NULL)";

// Marks a database file as our queue ("ARNQ"), so a foreign database is never taken for it.
constexpr std::int64_t kQueueApplicationId = 0x41524E51;
static_assert(kQueueApplicationId == 1095913041);
// The events table as `kSchema` makes it: name, declared type and key position of each column.
constexpr std::string_view kEventsLayout =
    "id:INTEGER:1,name:TEXT:0,time_ms:INTEGER:0,params:TEXT:0";

std::int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

QueuedAnalytics::QueuedAnalytics(std::unique_ptr<AnalyticsSink> sink,
                                 QueuedAnalyticsOptions options)
    : sink_(std::move(sink)), options_(std::move(options)) {
    if (!options_.clock) options_.clock = wallClockMs;
    options_.maxEvents = std::max<std::size_t>(options_.maxEvents, 1);
    options_.batchSize = std::max<std::size_t>(options_.batchSize, 1);
    openQueue();
}

std::unique_ptr<QueuedAnalytics> QueuedAnalytics::inDataDir(const std::string& dataDir,
                                                            const std::string& collectorUrl) {
    QueuedAnalyticsOptions options;
    options.queuePath = dataDir + "/analytics.db";
    auto sink = collectorUrl.empty() ? makeJsonLinesSink(dataDir + "/analytics.jsonl")
                                     : makeHttpCollectorSink(collectorUrl);
    return std::make_unique<QueuedAnalytics>(std::move(sink), std::move(options));
}

namespace {

using QueueFile = QueuedAnalytics::QueueFile;

QueueFile classify(int rc) {
    return sqlite::isNotADatabase(rc) ? QueueFile::Damaged : QueueFile::Unavailable;
}

/// Whether the file holds our queue, nothing yet, or something else. Reads only.
QueueFile inspect(sqlite3* db, bool& empty) {
    // Reads every page, so a truncated or damaged file shows now and not in the middle of a run.
    sqlite::Statement check(db, "PRAGMA quick_check");
    int rc = check.valid() ? check.step() : check.prepareResult();
    if (rc != SQLITE_ROW) return classify(rc);
    if (check.columnText(0) != "ok") return QueueFile::Damaged;
    check.reset();
    sqlite::Statement appId(db, "PRAGMA application_id");
    sqlite::Statement objects(db,
                              "SELECT count(*), count(*) FILTER (WHERE name NOT IN "
                              "('events', 'sqlite_sequence')) FROM sqlite_master");
    sqlite::Statement layout(db,
                             "SELECT group_concat(name || ':' || type || ':' || pk, ',') FROM "
                             "(SELECT * FROM pragma_table_info('events') ORDER BY cid)");
    rc = appId.valid() ? appId.step() : appId.prepareResult();
    if (rc != SQLITE_ROW) return classify(rc);
    rc = objects.valid() ? objects.step() : objects.prepareResult();
    if (rc != SQLITE_ROW) return classify(rc);
    rc = layout.valid() ? layout.step() : layout.prepareResult();
    if (rc != SQLITE_ROW) return classify(rc);
    const std::int64_t id = appId.columnInt(0);
    empty = objects.columnInt(0) == 0 && id == 0;
    if (empty) return QueueFile::Ours;
    // A queue from before the file was marked holds our table and nothing else; it is kept.
    if (id != kQueueApplicationId && (id != 0 || objects.columnInt(1) != 0))
        return QueueFile::Damaged;
    if (layout.columnText(0) != kEventsLayout) return QueueFile::Damaged;
    return QueueFile::Ours;
}

/// The highest id a damaged queue still shows, 0 when it shows none.
std::int64_t highestIdIn(const std::string& path) {
    sqlite::Database db;
    if (sqlite::openReadOnly(path, db, true) != SQLITE_OK) return 0;
    sqlite::Statement seq(db.get(), "SELECT max(seq) FROM sqlite_sequence");
    return seq.valid() && seq.step() == SQLITE_ROW ? seq.columnInt(0) : 0;
}

}  // namespace

QueuedAnalytics::QueueFile QueuedAnalytics::openFile(const std::string& path, std::string& reason) {
    if (sqlite::isLink(path)) {
        reason = "a link is in its place";
        return QueueFile::Damaged;
    }
    if (struct stat st{}; ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        reason = "not a plain file";
        return QueueFile::Damaged;
    }
    if (const std::string removed = sqlite::removeLinkedJournals(path); !removed.empty())
        log::warn(kTag, "links in place of journals removed: {}", removed);
    const int rc = sqlite::open(path, db_);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errstr(rc);
        return classify(rc);
    }
    sqlite3_busy_timeout(db_.get(), 1000);
    bool empty = false;
    const QueueFile found = inspect(db_.get(), empty);
    if (found != QueueFile::Ours) {
        reason = found == QueueFile::Damaged ? "a database of another kind"
                                             : sqlite::lastError(db_.get());
        return found;
    }
    if (!createQueue()) {
        reason = sqlite::lastError(db_.get());
        // Our file, but it cannot be written now (a full disk): it is left as it is.
        return classify(sqlite3_extended_errcode(db_.get()));
    }
    return QueueFile::Ours;
}

void QueuedAnalytics::openQueue() {
    const std::string& path = options_.queuePath;
    if (path == ":memory:") {
        if (sqlite::open(path, db_) != SQLITE_OK || !createQueue()) db_.reset();
        return;
    }
    std::string reason;
    QueueFile found = openFile(path, reason);
    if (found == QueueFile::Ours) {
        if (sqlite3_db_readonly(db_.get(), "main") != 1) {
            // Ids follow the wall clock from run to run, so none repeats one that a queue kept in
            // memory gave out while this file could not be written. Should the raise fail (a
            // full disk), the ids simply go on from the file's own.
            raiseIds(clockFloor());
            return;
        }
        // Nothing could leave a read-only queue: its events would go out again and again. The
        // file stays as it is for a later run that can write it.
        log::error(kTag, "event queue {} is read-only; events are kept for this run only", path);
        openInMemory(highestIdIn(path));
        return;
    }
    db_.reset();
    if (found == QueueFile::Damaged) {
        // A damaged or foreign queue only costs its events; the game carries on with a fresh one.
        const std::int64_t seen = highestIdIn(path);
        const std::string aside = sqlite::moveAside(path);
        std::string again;
        if (!aside.empty() && openFile(path, again) == QueueFile::Ours &&
            raiseIds(std::max(seen, clockFloor()))) {
            log::warn(kTag, "event queue {} unreadable ({}); moved to {}", path, reason, aside);
            return;
        }
        db_.reset();
        if (!again.empty()) reason = again;
    }
    // Not damage (a full disk, no permission, a lock): the file is left for a later run.
    log::error(kTag, "cannot open the event queue {} ({}); events are kept for this run only", path,
               reason);
    openInMemory(highestIdIn(path));
}

void QueuedAnalytics::openInMemory(std::int64_t seen) {
    db_.reset();
    // Its events are delivered like any others: their ids must not be ones the file handed out
    // or will hand out.
    if (sqlite::open(":memory:", db_) != SQLITE_OK || !createQueue() ||
        !raiseIds(std::max(seen, clockFloor())))
        db_.reset();
}

std::int64_t QueuedAnalytics::clockFloor() const {
    // A thousand ids per millisecond of wall-clock time: above every id of a queue that began
    // earlier, short of reporting that fast, and still exact as a JSON number until long after
    // the year 2200.
    return options_.clock() * 1000;
}

bool QueuedAnalytics::raiseIds(std::int64_t floor) {
    sqlite3* db = db_.get();
    sqlite::Statement raise(db,
                            "UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'events' AND "
                            "seq < ?1");
    sqlite::Statement add(db,
                          "INSERT INTO sqlite_sequence (name, seq) SELECT 'events', ?1 "
                          "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = "
                          "'events')");
    if (!raise.valid() || !add.valid()) return false;
    return raise.bind(1, floor).run() == SQLITE_DONE && add.bind(1, floor).run() == SQLITE_DONE;
}

bool QueuedAnalytics::createQueue() {
    sqlite3* db = db_.get();
    sqlite3_busy_timeout(db, 1000);
    // WAL with NORMAL sync: a commit survives the process being killed, at no sync per event.
    sqlite::exec(db, "PRAGMA journal_mode = WAL");
    sqlite::exec(db, "PRAGMA synchronous = NORMAL");
    if (sqlite::exec(db, kSchema) != SQLITE_OK) return false;
    sqlite::Statement appId(db, "PRAGMA application_id");
    if (appId.step() != SQLITE_ROW) return false;
    const bool marked = appId.columnInt(0) == kQueueApplicationId;
    appId.reset();
    static_assert(kQueueApplicationId == 1095913041);
    if (!marked && sqlite3_db_readonly(db, "main") != 1 &&
        sqlite::exec(db, "PRAGMA application_id = 1095913041") != SQLITE_OK)
        return false;
    sqlite::Statement count(db, "SELECT count(*) FROM events");
    if (count.step() != SQLITE_ROW) return false;
    queued_ = static_cast<std::size_t>(count.columnInt(0));
    insert_ =
        sqlite::Statement(db, "INSERT INTO events (name, time_ms, params) VALUES (?1, ?2, ?3)");
    oldest_ = sqlite::Statement(db,
                                "SELECT id, name, time_ms, params FROM events WHERE id > ?2 "
                                "ORDER BY id LIMIT ?1");
    removeRange_ = sqlite::Statement(db, "DELETE FROM events WHERE id <= ?1");
    dropOldest_ = sqlite::Statement(
        db, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)");
    return insert_.valid() && oldest_.valid() && removeRange_.valid() && dropOldest_.valid();
}

void QueuedAnalytics::report(const std::string& event, const AnalyticsParams& params) {
    if (!db_) return;
    bool committed = false;
    {
        sqlite::Transaction tx(db_.get());
        insert_.bind(1, event).bind(2, options_.clock()).bind(3, json::params(params));
        if (tx.begun() && insert_.run() == SQLITE_DONE) {
            ++queued_;
            if (queued_ > options_.maxEvents) dropOldest();
            committed = tx.commit() == SQLITE_OK;
        }
    }
    if (committed) {
        writeFailing_ = false;
        return;
    }
    const std::string reason = sqlite::lastError(db_.get());
    // Rolled back: what the queue holds is what it held before.
    sqlite::Statement count(db_.get(), "SELECT count(*) FROM events");
    if (count.step() == SQLITE_ROW) queued_ = static_cast<std::size_t>(count.columnInt(0));
    if (!writeFailing_) log::error(kTag, "cannot queue event {}: {}", event, reason);
    writeFailing_ = true;
}

void QueuedAnalytics::dropOldest() {
    const std::size_t excess = queued_ - options_.maxEvents;
    dropOldest_.bind(1, static_cast<std::int64_t>(excess));
    if (dropOldest_.run() != SQLITE_DONE) return;
    queued_ -= static_cast<std::size_t>(sqlite3_changes(db_.get()));
    if (!full_)
        log::warn(kTag, "event queue full ({} events): dropping the oldest", options_.maxEvents);
    full_ = true;
}

void QueuedAnalytics::sendNow() {
    flushRequested_ = true;
}

void QueuedAnalytics::poll(double now) {
    if (!db_ || !sink_) return;
    if (inFlight_ && !settle(now)) return;
    if (queued_ == 0) {
        flushRequested_ = draining_ = false;
        return;
    }
    if (now < nextAttempt_) return;
    if (!flushRequested_ && !draining_ && now < nextPeriodic_) return;
    nextPeriodic_ = now + options_.flushInterval;
    startBatch();
    // A sink that answers at once (the file) settles in this poll; one batch per frame at most.
    if (inFlight_) settle(now);
}

bool QueuedAnalytics::settle(double now) {
    const DeliveryState state = sink_->poll();
    if (state == DeliveryState::Pending) return false;
    inFlight_ = false;
    if (state == DeliveryState::Accepted) {
        batchAccepted();
        return true;
    }
    ++failedDeliveries_;
    retryDelay_ = retryDelay_ == 0.0 ? options_.firstRetryDelay
                                     : std::min(retryDelay_ * 2.0, options_.maxRetryDelay);
    nextAttempt_ = now + retryDelay_;
    draining_ = true;  // the same events go again once the wait is over
    return false;
}

void QueuedAnalytics::startBatch() {
    std::vector<std::string> events;
    {
        sqlite::ResetOnExit done(oldest_);
        oldest_.bind(1, static_cast<std::int64_t>(options_.batchSize)).bind(2, deliveredUpTo_);
        while (oldest_.step() == SQLITE_ROW) {
            const std::int64_t id = oldest_.columnInt(0);
            batchLast_ = id;
            std::string e = fmt::format("{{\"id\":{},\"name\":", id);
            json::appendString(e, oldest_.columnText(1));
            e += fmt::format(",\"time\":{},\"params\":", oldest_.columnInt(2));
            e += oldest_.columnText(3);
            e += '}';
            events.push_back(std::move(e));
        }
    }
    if (events.empty()) {
        draining_ = false;  // what is left went out already and waits for its removal
        return;
    }
    inFlight_ = true;
    sink_->start(std::move(events));
}

void QueuedAnalytics::batchAccepted() {
    retryDelay_ = 0.0;
    nextAttempt_ = 0.0;
    // Should the removal fail (a full disk), this run sends the batch no more and removes it
    // with a later one; a later run sends it again: twice rather than never.
    deliveredUpTo_ = batchLast_;
    removeRange_.bind(1, deliveredUpTo_);
    if (removeRange_.run() == SQLITE_DONE)
        queued_ -= std::min(queued_, static_cast<std::size_t>(sqlite3_changes(db_.get())));
    draining_ = queued_ > 0;
    if (queued_ < options_.maxEvents) full_ = false;
}

}  // namespace platform
