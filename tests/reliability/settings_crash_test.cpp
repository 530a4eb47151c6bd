// The stored settings under a game killed at random moments: a child writes progress in a loop and
// acknowledges each write once it is reported saved (a committing store: when the call returned;
// a background store: when its outcome settled as saved); after SIGKILL the store must open
// cleanly and hold every acknowledged write, and of the writes in flight a first few wholly and
// the rest not at all.
// ARENA_CRASH_TRIALS=N makes more trials than the few that CI runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/settings_store.h"
#include "tests/reliability/child_process.h"

namespace fs = std::filesystem;
using reliability::mix;

namespace {

using Value = std::variant<std::int32_t, std::string>;
using Model = std::map<std::string, Value>;

const std::vector<std::string> kIntKeys = {"Gold",       "lvl_count", "curSkin", "stageNum",
                                           "firstStart", "skin0",     "skin1",   "skin7",
                                           "skin12",     "skin20"};
const std::vector<std::string> kStringKeys = {"Nickname", "note0", "note1"};

std::vector<std::string> allKeys() {
    std::vector<std::string> keys = kIntKeys;
    keys.insert(keys.end(), kStringKeys.begin(), kStringKeys.end());
    return keys;
}

/// Text of `bytes` bytes at least, mixing ASCII and Chinese so that values span pages unevenly.
std::string textOf(std::uint64_t r, std::size_t bytes) {
    static const char* kPieces[] = {"玩家", "a", "Zz", "中文", " ", "🐍", "0123456789"};
    std::string s;
    while (s.size() < bytes) {
        r = mix(r);
        s += kPieces[r % 7];
    }
    return s;
}

/// Write number `n` of the sequence: what a game does with its progress, with a few large values
/// that grow the journal to a checkpoint and a few deletions.
struct Write {
    enum Kind { SetInt, SetString, Delete } kind;
    std::string key;
    std::int32_t number = 0;
    std::string text;

    static Write at(std::uint64_t n) {
        const std::uint64_t r = mix(n * 0x100000001B3ull + 17);
        const std::uint64_t pick = r % 100;
        const std::uint64_t k = (r >> 8);
        if (pick < 55)
            return {SetInt, kIntKeys[k % kIntKeys.size()], static_cast<std::int32_t>(r >> 32), {}};
        if (pick < 80)
            return {SetString, kStringKeys[k % kStringKeys.size()], 0, textOf(r, (r >> 20) % 120)};
        if (pick < 90) {
            const std::vector<std::string> keys = allKeys();
            return {SetString, keys[k % keys.size()], 0, textOf(r, 3000 + (r >> 24) % 60000)};
        }
        const std::vector<std::string> keys = allKeys();
        return {Delete, keys[k % keys.size()], 0, {}};
    }

    bool applyTo(platform::SettingsStore& s) const {
        switch (kind) {
            case SetInt:
                return s.setInt(key, number);
            case SetString:
                return s.setString(key, text);
            case Delete:
                return s.deleteKey(key);
        }
        return false;
    }

    void applyTo(Model& m) const {
        if (kind == SetInt) m[key] = number;
        if (kind == SetString) m[key] = text;
        if (kind == Delete) m.erase(key);
    }
};

/// Whether the store holds exactly the model, for every key the writes use.
bool holds(const platform::SettingsStore& s, const Model& m, std::string& why) {
    constexpr std::int32_t kNoInt = -123456789;
    const std::string kNoText = "\x01none";
    for (const std::string& key : allKeys()) {
        const auto it = m.find(key);
        const bool has = s.hasKey(key);
        const std::int32_t i = s.getInt(key, kNoInt);
        const std::string t = s.getString(key, kNoText);
        bool ok;
        if (it == m.end())
            ok = !has && i == kNoInt && t == kNoText;
        else if (const auto* v = std::get_if<std::int32_t>(&it->second))
            ok = has && i == *v && t == kNoText;
        else
            ok = has && i == kNoInt && t == std::get<std::string>(it->second);
        if (!ok) {
            why = "key " + key + " differs";
            return false;
        }
    }
    return true;
}

int settingsLines(const platform::LogCapture& capture) {
    int n = 0;
    for (const platform::LogLine& l : capture.lines())
        n += l.tag == "Settings";
    return n;
}

// Writes a background store may hold unsettled before the child waits, as a game that keeps
// playing while its saves are on their way.
constexpr std::uint32_t kBackgroundInFlight = 8;

/// The child's loop on a background store: write on, and acknowledge writes in order as their
/// outcomes settle as saved.
int writeInBackground(const std::string& path, std::uint32_t first,
                      const std::function<void(std::uint32_t)>& ack) {
    auto store = platform::SettingsStore::openInBackground(path);
    std::deque<std::pair<std::uint32_t, platform::WriteOutcome>> inFlight;
    for (std::uint32_t n = first;; ++n) {
        if (!Write::at(n).applyTo(*store)) return 4;
        inFlight.emplace_back(n, store->lastWrite());
        for (;;) {
            store->collectOutcomes();
            while (!inFlight.empty() && !inFlight.front().second.pending()) {
                if (inFlight.front().second.failed()) return 5;
                ack(inFlight.front().first);
                inFlight.pop_front();
            }
            if (inFlight.size() < kBackgroundInFlight) break;
            std::this_thread::yield();
        }
    }
}

void runCrashTrials(bool background) {
    reliability::TempDir dir;
    const std::string path = dir.file("settings.db");
    const int trials = reliability::crashTrials(25);
    std::mt19937 timing(20261223);
    // Writes after the last acknowledged one that may have landed: the one under way, or those a
    // background store had taken (some more may have been taken while acknowledgements were read).
    const std::uint32_t mayHaveLanded = background ? 2 * kBackgroundInFlight : 1;

    Model model;             // the writes 0 .. next - 1, as the store must hold them
    std::uint32_t next = 0;  // the first write of the next trial
    int inFlightLanded = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const std::uint32_t first = next;
        reliability::AckingChild child([&](const std::function<void(std::uint32_t)>& ack) -> int {
            if (background) return writeInBackground(path, first, ack);
            auto store = platform::SettingsStore::open(path);
            for (std::uint32_t n = first;; ++n) {
                if (!Write::at(n).applyTo(*store)) return 4;  // a write failed outright
                ack(n);
            }
        });
        // Let it run for a random number of writes, then kill it at a random moment of a write.
        const int acks = std::uniform_int_distribution<int>(0, 30)(timing);
        std::optional<std::uint32_t> last;
        for (int i = 0; i < acks; ++i)
            if (auto n = child.next(5000)) last = n;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(timing)));
        ASSERT_TRUE(child.kill(last)) << "trial " << trial << ": the writer stopped on its own";

        // Everything up to the last acknowledgement, and maybe some of the writes under way.
        const std::uint32_t end = last ? *last + 1 : first;
        for (std::uint32_t n = first; n < end; ++n)
            Write::at(n).applyTo(model);

        platform::LogCapture capture;
        auto store = platform::SettingsStore::open(path);
        EXPECT_EQ(settingsLines(capture), 0)
            << "trial " << trial << ": the store did not open cleanly";
        ASSERT_FALSE(fs::exists(path + ".corrupt-1")) << "trial " << trial;
        Model landed = model;
        std::string why;
        bool found = false;
        for (std::uint32_t extra = 0; extra <= mayHaveLanded && !found; ++extra) {
            if (extra > 0) Write::at(end + extra - 1).applyTo(landed);
            std::string whyNot;
            if (holds(*store, landed, whyNot)) {
                found = true;
                model = landed;
                next = end + extra;
                inFlightLanded += int(extra);
            } else if (extra == 0) {
                why = whyNot;
            }
        }
        if (!found)
            FAIL() << "trial " << trial << " (writes " << first << ".." << end << "): " << why
                   << ", nor with any of the writes in flight";
    }
    EXPECT_GT(next, 0u) << "no write was ever acknowledged";
    std::printf("settings crash (%s): %d trials, %u writes, %d in-flight writes landed\n",
                background ? "background" : "committing", trials, next, inFlightLanded);
}

}  // namespace

TEST(SettingsCrash, EveryAcknowledgedWriteSurvivesSigkillAtRandomMoments) {
    runCrashTrials(false);
}

TEST(SettingsCrash, EveryWriteReportedSavedInTheBackgroundSurvivesSigkill) {
    runCrashTrials(true);
}
