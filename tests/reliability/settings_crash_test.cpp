// The stored settings under a game killed at random moments: a child writes progress in a loop and
// acknowledges each write once it returned; after SIGKILL the store must open cleanly and hold
// every acknowledged write, with the one write in flight either wholly there or wholly absent.
// ARENA_CRASH_TRIALS=N makes more trials than the few that CI runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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

}  // namespace

TEST(SettingsCrash, EveryAcknowledgedWriteSurvivesSigkillAtRandomMoments) {
    reliability::TempDir dir;
    const std::string path = dir.file("settings.db");
    const int trials = reliability::crashTrials(25);
    std::mt19937 timing(20261223);

    Model model;             // the writes 0 .. next - 1, as the store must hold them
    std::uint32_t next = 0;  // the first write of the next trial
    int inFlightLanded = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const std::uint32_t first = next;
        reliability::AckingChild child([&](const std::function<void(std::uint32_t)>& ack) -> int {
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

        // Everything up to the last acknowledgement, and maybe the write that was under way.
        const std::uint32_t end = last ? *last + 1 : first;
        for (std::uint32_t n = first; n < end; ++n)
            Write::at(n).applyTo(model);
        Model withInFlight = model;
        Write::at(end).applyTo(withInFlight);

        platform::LogCapture capture;
        auto store = platform::SettingsStore::open(path);
        EXPECT_EQ(settingsLines(capture), 0)
            << "trial " << trial << ": the store did not open cleanly";
        ASSERT_FALSE(fs::exists(path + ".corrupt-1")) << "trial " << trial;
        std::string why, whyInFlight;
        if (holds(*store, model, why)) {
            next = end;
        } else if (holds(*store, withInFlight, whyInFlight)) {
            model = withInFlight;
            next = end + 1;
            ++inFlightLanded;
        } else {
            FAIL() << "trial " << trial << " (writes " << first << ".." << end << "): " << why
                   << "; with the write in flight: " << whyInFlight;
        }
    }
    EXPECT_GT(next, 0u) << "no write was ever acknowledged";
    std::printf("settings crash: %d trials, %u writes, %d in-flight writes landed\n", trials, next,
                inFlightLanded);
}
