#pragma once
// The analytics SDK as the game sees it: report a named event with ordered parameters, and ask for
// the buffered events to be sent now.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using AnalyticsValue = std::variant<std::int64_t, double, bool, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class Analytics {
  public:
    virtual ~Analytics() = default;
    /// Queues one event; parameters keep their order.
    virtual void report(const std::string& event, const AnalyticsParams& params) = 0;
    /// Delivers the queue to the sink as soon as possible.
    virtual void sendNow() = 0;
};

/// Keeps every event in memory; tests read them.
class RecordingAnalytics : public Analytics {
  public:
    struct Event {
        std::string name;
        AnalyticsParams params;
        bool sentNow = false;  // a send-now request followed this event
    };
    void report(const std::string& event, const AnalyticsParams& params) override {
        events.push_back({event, params, false});
    }
    void sendNow() override {
        if (!events.empty()) events.back().sentNow = true;
        ++sendNowCalls;
    }
    std::vector<Event> events;
    int sendNowCalls = 0;
};

}  // namespace platform
