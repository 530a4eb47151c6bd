#include "platform/analytics/queued_analytics.h"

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

void QueuedAnalytics::openQueue() {
    const std::string& path = options_.queuePath;
    if (sqlite::open(path, db_) == SQLITE_OK && createQueue()) {
        if (sqlite3_db_readonly(db_.get(), "main") != 1) return;
        // Nothing could leave a read-only queue: its events would go out again and again. The
        // file stays as it is for a later run that can write it.
        log::error(kTag, "event queue {} is read-only; events are kept for this run only", path);
        db_.reset();
        if (sqlite::open(":memory:", db_) != SQLITE_OK || !createQueue()) db_.reset();
        return;
    }
    const std::string reason = sqlite::lastError(db_.get());
    db_.reset();
    // A damaged queue only costs its events; the game carries on with a fresh one.
    const std::string aside = path == ":memory:" ? std::string() : sqlite::moveAside(path);
    if (!aside.empty() && sqlite::open(path, db_) == SQLITE_OK && createQueue()) {
        log::warn(kTag, "event queue {} unreadable ({}); moved to {}", path, reason, aside);
        return;
    }
    db_.reset();
    log::error(kTag, "cannot open the event queue {} ({}); events are kept for this run only", path,
               reason);
    if (sqlite::open(":memory:", db_) != SQLITE_OK || !createQueue()) db_.reset();
}

bool QueuedAnalytics::createQueue() {
    sqlite3* db = db_.get();
    sqlite3_busy_timeout(db, 1000);
    // WAL with NORMAL sync: a commit survives the process being killed, at no sync per event.
    sqlite::exec(db, "PRAGMA journal_mode = WAL");
    sqlite::exec(db, "PRAGMA synchronous = NORMAL");
    if (sqlite::exec(db, kSchema) != SQLITE_OK) return false;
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
