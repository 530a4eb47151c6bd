/*
 * Builds named analytics events as key-value lists and hands them to the platform's analytics
 * service through one sender. The component also keeps two timers and the running round count,
 * loads the menu after the start-up wait and survives scene changes. level_start resets the round
 * timer and advances the count before it reports, so level_finish can send both; stage_start and
 * stage_finish pair up in the same way over the second timer. When a count fails to save, a flag
 * makes the next level_start take that number again.
 */
#include "game/services/analytics/metrica.h"

#include <algorithm>
#include <cstdint>

#include "game/common/gold.h"
#include "game/common/save_watch.h"
#include "game/common/settings_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

namespace {

using platform::AnalyticsParams;
using platform::AnalyticsValue;

AnalyticsValue integer(int v) {
    return AnalyticsValue(std::int64_t{v});
}
AnalyticsValue text(const std::string& s) {
    return AnalyticsValue(s);
}

constexpr const char* kMenuScene = "Menu";

}  // namespace

Metrica* Metrica::find(platform::World& world) {
    // May miss by design: the host object comes with the start-up scene, and a scene opened
    // without it (a test, a showcase) simply sends no events.
    platform::GameObject* host = world.find(kHostName);
    return host ? host->get<Metrica>() : nullptr;
}

void Metrica::start() {
    // A second start-up scene in one run must not bring a second sender: the round counter would
    // advance twice per round and the menu would load again.
    for (Metrica* other : world().findComponents<Metrica>())
        if (other != this && &other->gameObject() != &gameObject()) {
            platform::log::warn("Metrica", "a second analytics host removes itself");
            setEnabled(false);
            // The return below also skips keepAcrossScenes(), so the duplicate is never made to
            // outlive its scene.
            world().destroy(gameObject());
            return;
        }
    const auto* settings = world().service<platform::SettingsStore>();
    // The game only ever counts up from 0; a negative stored count (a damaged store) starts
    // again from 0 instead of climbing back for two thousand million rounds.
    lvl_count = std::max(0, settings ? settings->getInt(keys::kLvlCount) : 0);
    gameObject().keepAcrossScenes();
}

// Both timers advance on every update, whether or not a round is running; only the matching start
// methods reset them, so a finish event reports the time since the last start.
void Metrica::update() {
    const float dt = world().deltaTime();
    gameTimer += dt;
    gameTimerStage += dt;
    if (timerLoad >= 0.0f) {
        timerLoad += dt;
        if (timerLoad > kStartupSeconds) {
            // Set before the scene load, and relies on kTimerSpent being negative: the outer check
            // then fails on later frames and the menu is loaded once.
            timerLoad = kTimerSpent;
            world().loadScene(kMenuScene);
        }
    }
}

void Metrica::MetricaSender(const std::string& eventName, const AnalyticsParams& dict,
                            bool sendNow) {
    platform::Analytics* sdk = world().service<platform::Analytics>();
    // Without an analytics service the event is dropped silently, but the timers and the round
    // count that the caller changed stay changed.
    if (!sdk) return;
    sdk->report(eventName, dict);
    // Level, stage and technical events ask for immediate sending; the others are only reported
    // and leave the time of sending to the service.
    if (sendNow) sdk->sendNow();
}

// Begins a round: resets its timer, advances the count, in the store too when there is one, and
// reports the event. The last parameter is unnamed because the event carries the component's own
// count instead.
void Metrica::level_start(int level_number, const std::string& level_name, int /*level_count*/) {
    gameTimer = 0.0f;
    if (recount_) {
        // Steps back over the refused number so that the counting below arrives at it again: if 7
        // was not saved, the count goes from 7 to 6 and then back to 7.
        lvl_count = gold::saturatingAdd(lvl_count, -1);
        recount_ = false;
    }
    // The counter holds at the largest integer rather than wrap to a negative count, which would
    // lock every stage.
    if (auto* settings = world().service<platform::SettingsStore>()) {
        const gold::Change counted = gold::countRound(*settings, lvl_count);
        // The result may come after another round has begun or after this component is gone. The
        // callback therefore holds the component weakly and carries this round's number by value,
        // which countNotSaved() compares with the current one.
        game::SaveWatch::whenSettled(world(), counted.outcome,
                                     [self = ref<Metrica>(), count = lvl_count](bool saved) {
                                         if (Metrica* m = self.get(); m && !saved)
                                             m->countNotSaved(count);
                                     });
    } else {
        // With no store the count still rises in memory, so the events of this run stay numbered.
        lvl_count = gold::saturatingAdd(lvl_count, 1);
    }
    AnalyticsParams dict;
    dict.emplace_back("level_number", integer(level_number));
    dict.emplace_back("level_name", text(level_name));
    // Read after the counting step, so the event carries the number of the round that is starting.
    dict.emplace_back("level_count", integer(lvl_count));
    dict.emplace_back("level_diff", text("easy"));
    dict.emplace_back("level_type", text("normal"));
    dict.emplace_back("game_mode", text("classic"));
    MetricaSender("level_start", dict, true);
}

void Metrica::countNotSaved(int count) {
    // The round did start, and its events keep the number they were sent with. But the store, whose
    // count the payout, the arena's difficulty rows, the end panel's circles and the stage unlock
    // read, still holds the number before it; counting on from the running copy would make it
    // jump past this one. The next round takes the refused number again instead: a repeat in the
    // analytics, told here, rather than a round number that the stored progress never had.
    if (count != lvl_count) {
        // For example, the save of 7 fails when round 8 is already counted: stepping back from 8
        // would repeat 8 and not 7, so the count is left alone.
        platform::log::warn("Metrica", "round count {} was not saved; a later count overtook it",
                            count);
        return;
    }
    platform::log::warn("Metrica", "round count {} was not saved; the next round counts it again",
                        count);
    // Only noted here and acted on by the next level_start. Lowering lvl_count now would make the
    // level_finish of the round still being played report a different number from its level_start.
    recount_ = true;
}

// Reports the end of a round with the count that the last level_start left, again ignoring the
// unnamed parameter. Neither the timer nor the count is changed here.
void Metrica::level_finish(int level_number, const std::string& level_name, int /*level_count*/,
                           const std::string& winlose, int progress, int continues) {
    AnalyticsParams dict;
    dict.emplace_back("level_number", integer(level_number));
    dict.emplace_back("level_name", text(level_name));
    dict.emplace_back("level_count", integer(lvl_count));
    dict.emplace_back("level_diff", text("easy"));
    dict.emplace_back("level_random", integer(0));
    dict.emplace_back("level_type", text("normal"));
    dict.emplace_back("game_mode", text("classic"));
    dict.emplace_back("result", text(winlose));
    dict.emplace_back("progress", integer(progress));
    // The cast cuts the fraction off, so 12.9 seconds are sent as 12; stage_finish sends its time
    // as a floating-point value instead.
    dict.emplace_back("time", integer(static_cast<int>(gameTimer)));
    dict.emplace_back("continue", integer(continues));
    MetricaSender("level_finish", dict, true);
}

void Metrica::stage_start(int level_loop) {
    // Stages need a timer of their own: level_start resets gameTimer, so a stage time taken from
    // it would lose whatever came before the latest round.
    gameTimerStage = 0.0f;
    AnalyticsParams dict;
    dict.emplace_back("level_loop", integer(level_loop));
    MetricaSender("stage_start", dict, true);
}

void Metrica::stage_finish(int stage_number, const std::string& winlose, int continuesDay,
                           int score) {
    AnalyticsParams dict;
    dict.emplace_back("stage_number", integer(stage_number));
    dict.emplace_back("result", text(winlose));
    dict.emplace_back("time", AnalyticsValue(double{gameTimerStage}));
    dict.emplace_back("continue", integer(continuesDay));
    dict.emplace_back("task_complete", integer(continuesDay));
    dict.emplace_back("score", integer(score));
    MetricaSender("stage_finish", dict, true);
}

void Metrica::skin_unlock(const std::string& skin_type, const std::string& skin_name,
                          const std::string& skin_rarity, const std::string& unlock_type) {
    AnalyticsParams dict;
    dict.emplace_back("skin_type", text(skin_type));
    dict.emplace_back("skin_name", text(skin_name));
    dict.emplace_back("skin_rarity", text(skin_rarity));
    dict.emplace_back("unlock_type", text(unlock_type));
    MetricaSender("skin_unlock", dict, false);
}

void Metrica::rate_us(const std::string& show_reason, int rate_result) {
    AnalyticsParams dict;
    dict.emplace_back("show_reason", text(show_reason));
    dict.emplace_back("rate_result", integer(rate_result));
    MetricaSender("rate_us", dict, false);
}

void Metrica::task_complete(int stage_number, const std::string& task_type,
                            const std::string& task_name, int task_reward) {
    AnalyticsParams dict;
    dict.emplace_back("stage_number", integer(stage_number));
    dict.emplace_back("task_type", text(task_type));
    dict.emplace_back("task_name", text(task_name));
    dict.emplace_back("task_reward", integer(task_reward));
    MetricaSender("task_complete", dict, false);
}

void Metrica::hard_currency(const std::string& item_id, int value, const std::string& category) {
    AnalyticsParams dict;
    dict.emplace_back("item_id", text(item_id));
    dict.emplace_back("value", integer(value));
    dict.emplace_back("category", text(category));
    MetricaSender("hard_currency", dict, false);
}

void Metrica::menu_action(const std::string& action_type, const std::string& change_id) {
    AnalyticsParams dict;
    dict.emplace_back("action_type", text(action_type));
    // The text "null" means that there is no id; the key is then left out of the event instead of
    // being sent with that word as its value.
    if (change_id != "null") dict.emplace_back("change_id", text(change_id));
    MetricaSender("menu_action", dict, false);
}

void Metrica::pop_up(const std::string& pop_up_id, const std::string& show_reason,
                     const std::string& result) {
    AnalyticsParams dict;
    dict.emplace_back("pop_up_id", text(pop_up_id));
    dict.emplace_back("change_id", text(show_reason));
    dict.emplace_back("result", text(result));
    MetricaSender("pop_up", dict, false);
}

// Common body of the three video events, which carry the same four fields and differ only in the
// event name.
void Metrica::videoEvent(const char* eventName, const std::string& ad_type,
                         const std::string& placement, const std::string& result, bool connection) {
    AnalyticsParams dict;
    dict.emplace_back("ad_type", text(ad_type));
    dict.emplace_back("placement", text(placement));
    dict.emplace_back("result", text(result));
    dict.emplace_back("connection", AnalyticsValue(connection));
    MetricaSender(eventName, dict, false);
}

void Metrica::video_ads_watch(const std::string& ad_type, const std::string& placement,
                              const std::string& result, bool connection) {
    videoEvent("video_ads_watch", ad_type, placement, result, connection);
}

void Metrica::video_ads_available(const std::string& ad_type, const std::string& placement,
                                  const std::string& result, bool connection) {
    videoEvent("video_ads_available", ad_type, placement, result, connection);
}

void Metrica::video_ads_started(const std::string& ad_type, const std::string& placement,
                                const std::string& result, bool connection) {
    videoEvent("video_ads_started", ad_type, placement, result, connection);
}

// Maps a step word to its numbered event name. The match is exact and case-sensitive: "gdpr" gives
// "02_gdpr_check", while "GDPR" or an unknown word gives the text "null", which is still sent.
std::string Metrica::stepName(const std::string& step_word) {
    if (step_word == "applovin") return "01_initialize_applovin";
    if (step_word == "gdpr") return "02_gdpr_check";
    if (step_word == "loadscene") return "03_load_scene_menu";
    if (step_word == "appsflyer") return "04_initialize_appsflyer";
    if (step_word == "finish") return "05_complete";
    return "null";
}

void Metrica::technical(const std::string& step_word) {
    const auto* settings = world().service<platform::SettingsStore>();
    // A start counts as the first unless the store holds exactly 1, so a missing store also
    // reports true. The flag is only read here; this method does not set it.
    const bool firstStart = !settings || settings->getInt(keys::kTechStart) != 1;
    AnalyticsParams dict;
    dict.emplace_back("step_name", text(stepName(step_word)));
    dict.emplace_back("first_start", AnalyticsValue(firstStart));
    MetricaSender("technical", dict, true);
}
