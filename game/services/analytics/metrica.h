#pragma once
// The game's analytics sender. It turns game moments into named events for the analytics SDK,
// keeps the run's copy of the round counter, times rounds and stages, and, as the start-up timer,
// opens the main menu once the splash has shown.

#include <string>

#include "platform/analytics/analytics.h"
#include "platform/core/component.h"

namespace platform {
class World;
}

class Metrica : public platform::Component {
  public:
    /// Name of the analytics host object; every caller finds the sender through it.
    static constexpr const char* kHostName = "Metrica";
    /// Seconds of scaled time the start-up scene shows before the main menu loads.
    static constexpr float kStartupSeconds = 4.6f;
    /// Value of `timerLoad` once the start-up timer has fired.
    static constexpr float kTimerSpent = -9999.0f;

    /// The sender on the host object, or nullptr when the host object is absent.
    static Metrica* find(platform::World& world);

    float gameTimer = 0.0f;       // scaled seconds since the last level_start
    float gameTimerStage = 0.0f;  // scaled seconds since the last stage_start
    int lvl_count = 0;            // running copy of the round counter
    float timerLoad = 0.0f;       // start-up timer, seconds; kTimerSpent once fired

    /// A round starts: advances the round counter, stores it and restarts the round timer.
    /// `level_count` is accepted for the callers' sake and not sent. When the store later refuses
    /// the count, the next round is counted under the same number again (with a warning), so that
    /// the stored counter never skips a round number.
    void level_start(int level_number, const std::string& level_name, int level_count);
    /// A round ends; `progress` is the caller's score, the time is whole seconds of the round.
    void level_finish(int level_number, const std::string& level_name, int level_count,
                      const std::string& winlose, int progress, int continues);
    /// A stage starts: restarts the stage timer.
    void stage_start(int level_loop);
    void stage_finish(int stage_number, const std::string& winlose, int continuesDay, int score);
    void skin_unlock(const std::string& skin_type, const std::string& skin_name,
                     const std::string& skin_rarity, const std::string& unlock_type);
    void rate_us(const std::string& show_reason, int rate_result);
    void task_complete(int stage_number, const std::string& task_type, const std::string& task_name,
                       int task_reward);
    void hard_currency(const std::string& item_id, int value, const std::string& category);
    /// `change_id` "null" leaves the parameter out.
    void menu_action(const std::string& action_type, const std::string& change_id);
    /// The reason travels under "change_id", which is what the analytics peer expects.
    void pop_up(const std::string& pop_up_id, const std::string& show_reason,
                const std::string& result);
    void video_ads_watch(const std::string& ad_type, const std::string& placement,
                         const std::string& result, bool connection);
    void video_ads_available(const std::string& ad_type, const std::string& placement,
                             const std::string& result, bool connection);
    void video_ads_started(const std::string& ad_type, const std::string& placement,
                           const std::string& result, bool connection);
    /// A start-up step by its word ("applovin", "gdpr", "loadscene", "appsflyer", "finish").
    void technical(const std::string& step_word);

    /// The step name sent for a step word; "null" for a word outside the list.
    static std::string stepName(const std::string& step_word);

    /// The single path to the SDK: reports the event and, with `sendNow`, flushes the SDK's queue.
    /// Does nothing when the engine has no analytics SDK.
    void MetricaSender(const std::string& eventName, const platform::AnalyticsParams& dict,
                       bool sendNow);

  protected:
    void start() override;
    void update() override;

  private:
    /// The store refused the count `count`: the next round counts it again, unless a later round
    /// has been counted meanwhile.
    void countNotSaved(int count);
    void videoEvent(const char* eventName, const std::string& ad_type, const std::string& placement,
                    const std::string& result, bool connection);

    bool recount_ = false;  // the last count was refused by the store: count it again
};
