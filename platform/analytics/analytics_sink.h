#pragma once
// Where queued analytics events go. A delivery is one batch of events, each a JSON object, oldest
// first; the queue forgets the events only when the sink has accepted the whole batch.

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class DeliveryState { Pending, Accepted, Failed };

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    /// Starts delivering one batch (one JSON object per event). Only one batch is out at a time.
    virtual void start(std::vector<std::string> events) = 0;
    /// The state of the batch started last; called once a frame until it is no longer Pending.
    virtual DeliveryState poll() = 0;
};

/// Appends one line per event to the file `path` (JSON lines), synced before it is accepted.
std::unique_ptr<AnalyticsSink> makeJsonLinesSink(std::string path);

/// POSTs each batch as `{"events":[...]}` to an HTTP(S) collector; a 2xx answer accepts it.
/// `timeoutSeconds` bounds one whole request, connection included.
std::unique_ptr<AnalyticsSink> makeHttpCollectorSink(std::string url, double timeoutSeconds = 10.0);

}  // namespace platform
