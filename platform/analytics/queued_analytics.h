#pragma once
// The analytics SDK: events wait in an SQLite queue, committed as they are reported so that a
// killed game loses none, and go to a sink (a JSON-lines file or an HTTP collector) in batches.
// An event leaves the queue only once the sink accepted it; a failed delivery is retried later,
// waiting longer after each failure. As a System it advances deliveries at the end of each frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/analytics/analytics_sink.h"
#include "platform/core/world.h"
#include "platform/storage/sqlite.h"

namespace platform {

struct QueuedAnalyticsOptions {
    /// The queue's database file; ":memory:" keeps it only for this run.
    std::string queuePath = ":memory:";
    /// Most events kept; beyond it the oldest are dropped.
    std::size_t maxEvents = 10000;
    /// Most events in one delivery.
    std::size_t batchSize = 200;
    /// Seconds of real time between deliveries that nobody asked for.
    double flushInterval = 30.0;
    /// Seconds of real time before the first retry after a failure; doubles up to `maxRetryDelay`.
    double firstRetryDelay = 5.0;
    double maxRetryDelay = 300.0;
    /// Wall-clock time stamped on each event, milliseconds since 1970 UTC (tests fix it).
    std::function<std::int64_t()> clock;
};

class QueuedAnalytics : public Analytics, public System {
  public:
    /// What opening the queue's file found: our queue (or nothing yet), a damaged or foreign
    /// file (moved aside), or a file that cannot be used now (left in place).
    enum class QueueFile { Ours, Damaged, Unavailable };

    QueuedAnalytics(std::unique_ptr<AnalyticsSink> sink, QueuedAnalyticsOptions options = {});
    /// The usual setup: the queue in `dataDir/analytics.db`, delivered to `collectorUrl` when one
    /// is given, else to `dataDir/analytics.jsonl`.
    static std::unique_ptr<QueuedAnalytics> inDataDir(const std::string& dataDir,
                                                      const std::string& collectorUrl = {});

    /// Queues one event, committed before it returns; parameters keep their order.
    void report(const std::string& event, const AnalyticsParams& params) override;
    /// Delivers the queue at the next poll (or once the wait after a failure is over).
    void sendNow() override;

    /// Advances deliveries; `now` is seconds of real time on any steady clock.
    void poll(double now);
    void endFrame(World& world) override { poll(world.time().unscaledTime); }

    /// Events waiting for delivery.
    std::size_t queued() const { return queued_; }
    /// Deliveries the sink refused or could not take, since construction.
    int failedDeliveries() const { return failedDeliveries_; }

  private:
    void openQueue();
    /// Opens the queue's file when it holds our queue or nothing; says why not.
    QueueFile openFile(const std::string& path, std::string& reason);
    /// A queue for this run only, its ids above `seen` and above any the file handed out.
    void openInMemory(std::int64_t seen);
    std::int64_t clockFloor() const;
    /// The next event id is above `floor` (and above every id given before).
    bool raiseIds(std::int64_t floor);
    bool createQueue();
    void startBatch();
    /// Takes the sink's answer to the batch out; true when it was accepted.
    bool settle(double now);
    void batchAccepted();
    void dropOldest();

    std::unique_ptr<AnalyticsSink> sink_;
    QueuedAnalyticsOptions options_;
    sqlite::Database db_;
    sqlite::Statement insert_;
    sqlite::Statement oldest_;
    sqlite::Statement removeRange_;
    sqlite::Statement dropOldest_;
    std::size_t queued_ = 0;
    bool full_ = false;

    bool inFlight_ = false;
    std::int64_t batchLast_ = 0;
    std::int64_t deliveredUpTo_ = 0;  // the sink has every event up to this id
    bool flushRequested_ = false;
    bool draining_ = false;
    double nextPeriodic_ = 0.0;  // the first poll delivers what an earlier run left behind
    double nextAttempt_ = 0.0;
    double retryDelay_ = 0.0;
    int failedDeliveries_ = 0;
    bool writeFailing_ = false;
};

}  // namespace platform
