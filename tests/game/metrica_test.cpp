// The analytics sender: event parameters in their order, the send-now flags, the round counter's
// running copy and the round timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "game/common/settings_keys.h"
#include "game/services/analytics/metrica.h"
#include "tests/game/game_fixture.h"

using platform::AnalyticsParams;
using platform::AnalyticsValue;

namespace {

// Plays the analytics component on a host object against a recorder and compares each event's
// name, ordered parameter list and send-now flag with literal values. A test seeds the settings,
// calls host() to start the component, sends through it and reads the result back, through only()
// when a single event is expected. Seeding has to come before host(), because the running counter
// is picked up by the time that call returns. Parameter values compare by type as well as content,
// so these small wrappers fix the type each expectation is built with.
AnalyticsValue i(std::int64_t v) {
    return AnalyticsValue(v);
}
// The std::string is built explicitly because a bare pointer converts to bool by a standard
// conversion, and a variant constructor may prefer that to text.
AnalyticsValue s(const char* v) {
    return AnalyticsValue(std::string(v));
}
AnalyticsValue b(bool v) {
    return AnalyticsValue(v);
}

// Each test gets its own engine state from the base fixture, while the helpers below cover the two
// steps most tests share: starting the component and fetching its one event.
class MetricaTest : public testing_game::GameFixture {
  protected:
    /// A host object as the start-up scene makes it, started.
    Metrica& host() {
        Metrica& m = world().create(Metrica::kHostName).add<Metrica>();
        // The frame lets the component start, so a key written after this point no longer reaches
        // the running counter.
        engine.step();
        return m;
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal checks need a void function. With two
    // events recorded the test fails but still goes on with the newest. The reference points into
    // the recorder's list, so it must be read before the list is cleared.
    const platform::RecordingAnalytics::Event& only() {
        EXPECT_EQ(analytics().events.size(), 1u);
        return analytics().events.back();
    }
};

}  // namespace

TEST_F(MetricaTest, LevelStartAdvancesTheRunningCounterAndStoresIt) {
    // Written ahead of host() so the component starts from 5, and the next level start sends and
    // stores 5 + 1 = 6.
    settings().setInt(keys::kLvlCount, 5);
    Metrica& m = host();
    // The 999 shows up in none of the expected parameters: level_count comes from the component's
    // own counter, not from this argument.
    m.level_start(1, "01_grass", 999);
    const auto& e = only();
    EXPECT_EQ(e.name, "level_start");
    EXPECT_EQ(e.params, (AnalyticsParams{{"level_number", i(1)},
                                         {"level_name", s("01_grass")},
                                         {"level_count", i(6)},
                                         {"level_diff", s("easy")},
                                         {"level_type", s("normal")},
                                         {"game_mode", s("classic")}}));
    EXPECT_TRUE(e.sentNow);
    EXPECT_EQ(settings().getInt(keys::kLvlCount), 6);
}

TEST_F(MetricaTest, RunningCopyWinsOverAKeyWrittenDuringTheRun) {
    settings().setInt(keys::kLvlCount, 3);
    Metrica& m = host();
    settings().setInt(keys::kLvlCount, 19);  // as the menu's progress code does
    m.level_start(1, "02_sand", 999);
    // Index 2 is level_count, third in the sending order. The component started with 3, so it
    // sends 4; reading the key again would have given 20.
    EXPECT_EQ(only().params[2], (std::pair<std::string, AnalyticsValue>{"level_count", i(4)}));
    // Storing the running copy replaces the 19 as well, so the later outside write is lost.
    EXPECT_EQ(settings().getInt(keys::kLvlCount), 4);
}

TEST_F(MetricaTest, LevelFinishSendsWholeSecondsOfUnpausedRoundTime) {
    Metrica& m = host();
    m.level_start(1, "01_grass", 999);
    engine.runFor(20.0f);
    world().setTimeScale(0.0f);  // a pause: the round timer stands still
    engine.runFor(5.0f);
    world().setTimeScale(1.0f);
    // Unpaused time adds up to 20 + 17.8 = 37.8 s, sent as 37. Rounding to nearest would give 38,
    // and counting the pause would give 42, so either mistake shows.
    engine.runFor(17.8f);
    // Drops the level_start event, since only() expects exactly one.
    analytics().events.clear();
    m.level_finish(1, "01_grass", 999, "lose", 5 * (21 - 3), 0);
    const auto& e = only();
    EXPECT_EQ(e.name, "level_finish");
    // The count stays at the 1 set by level_start, so finishing does not advance it. The progress
    // argument 5 * (21 - 3) arrives unchanged as 90, and level_random sits between level_diff and
    // level_type, a place it does not have in level_start.
    EXPECT_EQ(e.params, (AnalyticsParams{{"level_number", i(1)},
                                         {"level_name", s("01_grass")},
                                         {"level_count", i(1)},
                                         {"level_diff", s("easy")},
                                         {"level_random", i(0)},
                                         {"level_type", s("normal")},
                                         {"game_mode", s("classic")},
                                         {"result", s("lose")},
                                         {"progress", i(90)},
                                         {"time", i(37)},
                                         {"continue", i(0)}}));
    EXPECT_TRUE(e.sentNow);
}

TEST_F(MetricaTest, MenuActionLeavesOutChangeIdNull) {
    Metrica& m = host();
    m.menu_action("open_shop", "null");
    m.menu_action("open_shop", "skin_3");
    m.menu_action("open_shop", "NULL");
    const auto& ev = analytics().events;
    // Fatal, because the checks below index three events.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].params, (AnalyticsParams{{"action_type", s("open_shop")}}));
    EXPECT_EQ(ev[1].params,
              (AnalyticsParams{{"action_type", s("open_shop")}, {"change_id", s("skin_3")}}));
    // Only the exact lower-case word suppresses change_id; "NULL" is sent as an ordinary value,
    // giving two parameters.
    EXPECT_EQ(ev[2].params.size(), 2u);
    EXPECT_FALSE(ev[0].sentNow);
}

TEST_F(MetricaTest, PopUpCarriesTheReasonUnderChangeId) {
    host().pop_up("coin_offer", "low_gold", "accepted");
    EXPECT_EQ(only().params, (AnalyticsParams{{"pop_up_id", s("coin_offer")},
                                              {"change_id", s("low_gold")},
                                              {"result", s("accepted")}}));
}

TEST_F(MetricaTest, TechnicalMapsStepWordsAndReportsFirstStart) {
    Metrica& m = host();
    // Words match exactly: a capital letter, an empty word or an already mapped step name all fall
    // through to the text "null", and the event is still sent.
    const std::pair<const char*, const char*> steps[] = {{"applovin", "01_initialize_applovin"},
                                                         {"gdpr", "02_gdpr_check"},
                                                         {"loadscene", "03_load_scene_menu"},
                                                         {"appsflyer", "04_initialize_appsflyer"},
                                                         {"finish", "05_complete"},
                                                         {"Finish", "null"},
                                                         {"", "null"},
                                                         {"05_complete", "null"}};
    for (const auto& [word, step] : steps) {
        // Each pass needs an empty recorder for only() to see just its own event.
        analytics().events.clear();
        m.technical(word);
        const auto& e = only();
        EXPECT_EQ(e.params, (AnalyticsParams{{"step_name", s(step)}, {"first_start", b(true)}}))
            << word;
        EXPECT_TRUE(e.sentNow);
    }
    // This key is written after host() and still takes effect, so first_start is read at the time
    // of the call, unlike the level counter. All eight calls above reported true, so sending the
    // event does not by itself end the first start.
    settings().setInt(keys::kTechStart, 1);
    analytics().events.clear();
    m.technical("finish");
    EXPECT_EQ(only().params[1], (std::pair<std::string, AnalyticsValue>{"first_start", b(false)}));
}

TEST_F(MetricaTest, StageEventsTimeTheStageInScaledSeconds) {
    Metrica& m = host();
    m.stage_start(3);
    engine.runFor(2.0f);
    world().setTimeScale(0.0f);
    engine.runFor(1.0f);
    // The paused second is left out, so the stage lasts 2 s. The stage number 2 comes from this
    // call and is independent of the loop number 3 given to stage_start.
    m.stage_finish(2, "win", 4, 1500);
    const auto& ev = analytics().events;
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].params, (AnalyticsParams{{"level_loop", i(3)}}));
    // Checked one by one because the time is a double summed over frames and needs a tolerance,
    // while the other entries must match exactly.
    const AnalyticsParams& p = ev[1].params;
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0], (std::pair<std::string, AnalyticsValue>{"stage_number", i(2)}));
    EXPECT_EQ(p[1], (std::pair<std::string, AnalyticsValue>{"result", s("win")}));
    ASSERT_EQ(p[2].first, "time");
    // Fatal, because std::get throws on the wrong alternative. The stage time stays fractional,
    // where level_finish sends a whole number.
    ASSERT_TRUE(std::holds_alternative<double>(p[2].second));
    EXPECT_NEAR(std::get<double>(p[2].second), 2.0, 1e-3);
    EXPECT_EQ(p[3], (std::pair<std::string, AnalyticsValue>{"continue", i(4)}));
    // The single argument 4 fills both continue and task_complete.
    EXPECT_EQ(p[4], (std::pair<std::string, AnalyticsValue>{"task_complete", i(4)}));
    EXPECT_EQ(p[5], (std::pair<std::string, AnalyticsValue>{"score", i(1500)}));
    EXPECT_TRUE(ev[0].sentNow);
    EXPECT_TRUE(ev[1].sentNow);
}

TEST_F(MetricaTest, QueuedEventsKeepTheirParametersAndWaitForTheSdk) {
    Metrica& m = host();
    // std::function lets senders with different signatures share one table. The lambdas hold the
    // host by reference, so they must run while it exists.
    struct Case {
        std::function<void()> call;
        const char* name;
        AnalyticsParams params;
    };
    const Case cases[] = {
        {[&] { m.skin_unlock("hero", "7", "common", "specific_currency"); },
         "skin_unlock",
         {{"skin_type", s("hero")},
          {"skin_name", s("7")},
          {"skin_rarity", s("common")},
          {"unlock_type", s("specific_currency")}}},
        {[&] { m.rate_us("after_win", 5); },
         "rate_us",
         {{"show_reason", s("after_win")}, {"rate_result", i(5)}}},
        {[&] { m.task_complete(1, "daily", "eat_ten", 300); },
         "task_complete",
         {{"stage_number", i(1)},
          {"task_type", s("daily")},
          {"task_name", s("eat_ten")},
          {"task_reward", i(300)}}},
        {[&] { m.hard_currency("gold", 4000, "reward"); },
         "hard_currency",
         {{"item_id", s("gold")}, {"value", i(4000)}, {"category", s("reward")}}},
        {[&] { m.video_ads_watch("rewarded", "end_panel", "watched", true); },
         "video_ads_watch",
         {{"ad_type", s("rewarded")},
          {"placement", s("end_panel")},
          {"result", s("watched")},
          {"connection", b(true)}}},
        {[&] { m.video_ads_available("rewarded", "coin", "none", false); },
         "video_ads_available",
         {{"ad_type", s("rewarded")},
          {"placement", s("coin")},
          {"result", s("none")},
          {"connection", b(false)}}},
        {[&] { m.video_ads_started("rewarded", "coin", "start", true); },
         "video_ads_started",
         {{"ad_type", s("rewarded")},
          {"placement", s("coin")},
          {"result", s("start")},
          {"connection", b(true)}}},
    };
    for (const Case& c : cases) {
        analytics().events.clear();
        c.call();
        const auto& e = only();
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.params, c.params) << c.name;
        EXPECT_FALSE(e.sentNow) << c.name;
    }
    // Clearing the event list leaves this counter alone, so zero covers all the calls in the table
    // and the start-up frame too.
    EXPECT_EQ(analytics().sendNowCalls, 0);
}

TEST_F(MetricaTest, WithoutAnSdkEventsAreSkippedButTheCounterStillRuns) {
    // Removed before host() so that the component has no SDK even while starting.
    engine.setAnalytics(nullptr);
    Metrica& m = host();
    m.level_start(1, "01_grass", 999);
    m.technical("finish");
    // The counter goes from an unset key to 1, so advancing and storing it must not depend on an
    // SDK being present.
    EXPECT_EQ(settings().getInt(keys::kLvlCount), 1);
}

TEST_F(MetricaTest, FindGoesThroughTheHostObjectName) {
    EXPECT_EQ(Metrica::find(world()), nullptr);
    // A component on an object of another name must not be found, even when it is the only one in
    // the world.
    world().create("Elsewhere").add<Metrica>();
    EXPECT_EQ(Metrica::find(world()), nullptr);
    // No frame runs before the lookup, so find() works on a component that has not started yet.
    Metrica& m = world().create(Metrica::kHostName).add<Metrica>();
    EXPECT_EQ(Metrica::find(world()), &m);
}
