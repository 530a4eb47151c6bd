// The whole game on a data folder whose stores are broken: damaged, foreign, read-only, replaced
// by folders, or on a full disk. Each time the game starts, opens the menu, takes a nickname and
// plays chained rounds, twice over; every value it reads back is what its successful writes left,
// and what it could not write is never reported as written, in the run or after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "app/headless_host.h"
#include "app/headless_round.h"
#include "game/common/settings_keys.h"
#include "platform/analytics/queued_analytics.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_input_field.h"
#include "scenes/startup_scene.h"
#include "tests/reliability/child_process.h"

namespace fs = std::filesystem;

namespace {

/// What a key holds: nothing, an integer or a string.
using Stored = std::variant<std::monostate, std::int32_t, std::string>;

constexpr std::int32_t kNoInt = -987654321;
const char* const kNoText = "\x01none";

Stored readStored(const platform::SettingsStore& s, std::string_view key) {
    const std::int32_t i = s.getInt(key, kNoInt);
    const std::string t = s.getString(key, kNoText);
    if (i != kNoInt || (s.hasKey(key) && t == kNoText)) return i;
    if (t != kNoText) return t;
    return std::monostate{};
}

std::string describe(const Stored& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* t = std::get_if<std::string>(&v)) return "\"" + t->substr(0, 40) + "\"";
    return "nothing";
}

/// Stands between the game and the engine's store: every write goes through and counts, and every
/// read must answer what the writes left: a key's last write while it is on its way or saved, and
/// once that failed, the last one that was saved. A key's first value is taken from the store the
/// first time the game touches it; the tally lives across runs of the game.
class CheckingStore : public platform::SettingsStore {
  public:
    struct Tally {
        struct Key {
            Stored before;
            std::vector<std::pair<Stored, platform::WriteOutcome>> writes;
        };
        std::map<std::string, Key, std::less<>> keys;
        std::vector<std::string> faults;

        static Stored expected(const Key& k) {
            if (!k.writes.empty() && !k.writes.back().second.failed()) return k.writes.back().first;
            for (auto w = k.writes.rbegin(); w != k.writes.rend(); ++w)
                if (w->second.saved()) return w->first;
            return k.before;
        }
        int count(platform::WriteOutcome::State state) const {
            int n = 0;
            for (const auto& [key, k] : keys)
                for (const auto& w : k.writes)
                    n += w.second.state() == state;
            return n;
        }
        int writes() const {
            int n = 0;
            for (const auto& [key, k] : keys)
                n += int(k.writes.size());
            return n;
        }
    };
    CheckingStore(platform::SettingsStore& real, Tally& tally) : real_(real), t_(tally) {}

    bool hasKey(std::string_view key) const override {
        const bool has = real_.hasKey(key);
        const Stored want = expected(key);
        if (has != !std::holds_alternative<std::monostate>(want)) fault(key, "hasKey", want);
        return has;
    }
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        const std::int32_t got = real_.getInt(key, fallback);
        const Stored want = expected(key);
        const auto* i = std::get_if<std::int32_t>(&want);
        if (got != (i ? *i : fallback)) fault(key, "getInt " + std::to_string(got), want);
        return got;
    }
    std::string getString(std::string_view key, std::string_view fallback) const override {
        std::string got = real_.getString(key, fallback);
        const Stored want = expected(key);
        const auto* t = std::get_if<std::string>(&want);
        if (got != (t ? std::string_view(*t) : fallback)) fault(key, "getString", want);
        return got;
    }
    bool setInt(std::string_view key, std::int32_t value) override {
        entry(key);  // the value before, should the write fail
        return written(key, real_.setInt(key, value), value);
    }
    bool setString(std::string_view key, std::string_view value) override {
        entry(key);
        return written(key, real_.setString(key, value), std::string(value));
    }
    bool deleteKey(std::string_view key) override {
        entry(key);
        return written(key, real_.deleteKey(key), std::monostate{});
    }
    platform::WriteOutcome lastWrite() const override { return real_.lastWrite(); }
    void collectOutcomes() override { real_.collectOutcomes(); }
    bool flush() override { return real_.flush(); }

  private:
    Tally::Key& entry(std::string_view key) const {
        auto it = t_.keys.find(key);
        if (it == t_.keys.end())
            it = t_.keys.emplace(std::string(key), Tally::Key{readStored(real_, key), {}}).first;
        return it->second;
    }
    Stored expected(std::string_view key) const { return Tally::expected(entry(key)); }
    bool written(std::string_view key, bool ok, Stored value) {
        const platform::WriteOutcome outcome = real_.lastWrite();
        if (ok == outcome.failed()) fault(key, ok ? "a write taken" : "a write refused", value);
        entry(key).writes.emplace_back(std::move(value), outcome);
        return ok;
    }
    void fault(std::string_view key, const std::string& what, const Stored& want) const {
        if (t_.faults.size() < 10)
            t_.faults.push_back(std::string(key) + ": " + what + " answered, expected " +
                                describe(want));
    }

    platform::SettingsStore& real_;
    Tally& t_;
};

/// One start of the game: the start-up scene to the menu, a nickname typed and entered, the play
/// button, and two rounds chained through the end panel. Returns what went wrong.
std::string playOnce(const std::string& dataDir, int run, CheckingStore::Tally& tally) {
    platform::EngineOptions options;
    options.seed = 11 + run;
    options.dataDir = dataDir;
    platform::Engine engine(options);
    scriptHeadlessHost(engine);
    CheckingStore store(engine.settings(), tally);
    platform::World& world = engine.world();
    world.setService<platform::SettingsStore>(&store);

    if (!world.loadSceneNow(scenes::kStartupScene)) return "no start-up scene";
    engine.runFor(5.0f);
    if (world.sceneName() != "Menu") return "the menu did not open";
    platform::GameObject* fieldObject = world.find("InputField");
    auto* field = fieldObject ? fieldObject->get<platform::UiInputField>() : nullptr;
    if (!field) return "no nickname entry";
    field->focus();
    field->type(run == 0 ? "新玩家" : "Player Two");
    field->endEdit();
    engine.runFor(1.0f);
    platform::GameObject* play = world.find("PlayButton");
    if (!play || !pressOnScreen(engine, *play)) return "no play button";
    engine.runFor(2.0f);
    if (world.sceneName() != "Game0") return "play led to " + world.sceneName();

    HeadlessRoundOptions round;
    round.seconds = 200.0;
    round.endScreen = EndScreenChoice::Restart;
    for (int i = 0; i < 2; ++i) {
        HeadlessRoundResult result;
        if (!playHeadlessRound(engine, round, result)) return "the arena holds no round";
        if (!result.finished) return "round " + std::to_string(i) + " did not end";
        if (result.leftFor != "Game0") return "the end panel did not restart";
    }
    return {};
}

/// The delivered analytics file holds whole events, none of them sent more than once per run.
std::string checkDelivered(const fs::path& file) {
    if (!fs::is_regular_file(file)) return {};
    static const std::regex kEvent(R"(^\{"id":\d+,"name":"[^"]+","time":\d+,"params":\[.*\]\}$)");
    std::map<std::string, int> copies;
    std::string out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_match(line, kEvent)) out = "; a broken line among the delivered events";
        if (++copies[line] == 3) out += "; an event delivered three times: " + line.substr(0, 60);
    }
    return out;
}

/// How the stores of a data folder are broken, and where the game runs on it.
struct BrokenCase {
    const char* name;
    std::function<void(const fs::path& dataDir)> damage;
    bool unprivileged = false;             // files that root could still write
    rlim_t fileSizeLimit = RLIM_INFINITY;  // bytes any one file may reach: a full disk
    enum { AllSaved, SomeLost, NoneSaved } writes = AllSaved;
    bool healthy = false;  // the stores are sound: nothing may be moved aside
};

/// A store and queue with a player's progress, as an earlier run of the game leaves them.
void writeProgress(const fs::path& dir) {
    auto s = platform::SettingsStore::open((dir / "settings.db").string());
    s->setInt(keys::kFirstStart, 1);
    s->setString(keys::kNickname, "老玩家");
    s->setInt(keys::kGold, 4321);
    s->setInt(keys::kLvlCount, 6);
    for (int i = 0; i < 300; ++i)  // enough pages that a cut loses some
        s->setString("filler" + std::to_string(i), std::string(300, 'f'));
    auto a = platform::QueuedAnalytics::inDataDir(dir.string());
    for (int i = 0; i < 50; ++i)
        a->report("earlier_run", {{"i", std::int64_t{i}}});
}

void randomBytes(const fs::path& p, std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::string bytes(16384, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen());
    std::ofstream(p, std::ios::binary) << bytes;
}

void foreignDatabase(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE events (who TEXT, what BLOB); INSERT INTO events VALUES ('x', 1);"
                 "CREATE TABLE settings (key TEXT, value TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

const BrokenCase kCases[] = {
    {"TruncatedStores",
     [](const fs::path& d) {
         writeProgress(d);
         for (const char* f : {"settings.db", "analytics.db"})
             fs::resize_file(d / f, fs::file_size(d / f) / 3);
     }},
    {"RandomBytes",
     [](const fs::path& d) {
         randomBytes(d / "settings.db", 1);
         randomBytes(d / "analytics.db", 2);
     }},
    {"ForeignDatabases",
     [](const fs::path& d) {
         foreignDatabase(d / "settings.db");
         foreignDatabase(d / "analytics.db");
     }},
    {"ReadOnlyFiles",
     [](const fs::path& d) {
         writeProgress(d);
         for (const char* f : {"settings.db", "analytics.db"})
             ::chmod((d / f).c_str(), 0444);
     },
     true, RLIM_INFINITY, BrokenCase::NoneSaved, true},
    {"ReadOnlyFolder",
     [](const fs::path& d) {
         writeProgress(d);
         ::chmod(d.c_str(), 0555);
     },
     true, RLIM_INFINITY, BrokenCase::NoneSaved, true},
    {"LinksInTheirPlace",
     [](const fs::path& d) {
         writeProgress(d.parent_path());  // sound stores outside the folder
         for (const char* f : {"settings.db", "analytics.db", "analytics.jsonl"})
             fs::create_symlink(d.parent_path() / f, d / f);
     }},
    {"FoldersInTheirPlace",
     [](const fs::path& d) {
         for (const char* f : {"settings.db", "analytics.db", "analytics.jsonl"})
             fs::create_directories(d / f / "inside");
     }},
    {"DataFolderIsAFile",
     [](const fs::path& d) {
         fs::remove_all(d);
         std::ofstream(d) << "not a folder";
     },
     false, RLIM_INFINITY, BrokenCase::NoneSaved, true},
    {"DiskFullFromTheStart", [](const fs::path&) {}, false, 0, BrokenCase::NoneSaved, true},
    // Room for the small settings store, not for the analytics queue.
    {"DiskNearlyFull", [](const fs::path&) {}, false, 36 * 1024, BrokenCase::AllSaved, true},
    {"DiskFullWithProgress", writeProgress, false, 40 * 1024, BrokenCase::SomeLost, true},
};

/// Names the case in test listings instead of its bytes.
[[maybe_unused]] void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenStoreTest : public ::testing::TestWithParam<BrokenCase> {
  protected:
    reliability::TempDir dir;
};

}  // namespace

TEST_P(BrokenStoreTest, TheGameStartsPlaysAndReportsOnlyWhatItSaved) {
    const BrokenCase& c = GetParam();
    const fs::path dataDir = dir.path() / "arena";
    fs::create_directory(dataDir);
    const std::string failure = reliability::inChild([&]() -> std::string {
        if (c.unprivileged) {
            reliability::giveToNobody(dir.path());
            if (!reliability::dropRoot()) return "cannot drop root";
        }
        c.damage(dataDir);
        if (c.fileSizeLimit != RLIM_INFINITY) {
            // The size limit stands in for a full disk: a file cannot grow past it, and the
            // signal a too-large write raises is ignored, as a real full disk raises none.
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no file size limit";
        }
        CheckingStore::Tally tally;
        std::string out;
        for (int run = 0; run < 2 && out.empty(); ++run)
            out = playOnce(dataDir.string(), run, tally);
        for (const std::string& f : tally.faults)
            out += "; " + f;
        // A fresh connection after the game has gone holds what the game believes it saved.
        // The game has gone, so every write has settled: none is still on its way.
        if (auto s = platform::SettingsStore::open((dataDir / "settings.db").string())) {
            for (const auto& [key, k] : tally.keys) {
                const Stored want = CheckingStore::Tally::expected(k);
                if (readStored(*s, key) != want)
                    out += "; after the runs " + key + " holds " + describe(readStored(*s, key)) +
                           ", the game saved " + describe(want);
            }
        }
        using State = platform::WriteOutcome::State;
        const int writes = tally.writes();
        const int failedWrites = tally.count(State::Failed);
        if (writes == 0) out += "; the game wrote nothing";
        if (tally.count(State::Pending) > 0) out += "; writes unsettled after the game ended";
        out += checkDelivered(dataDir / "analytics.jsonl");
        std::error_code ec;
        if (c.healthy)
            for (const auto& entry : fs::directory_iterator(dataDir, ec))
                if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                    out += "; a sound store was moved aside: " + entry.path().filename().string();
        const bool allSaved = failedWrites == 0;
        const bool noneSaved = failedWrites == writes;
        if (c.writes == BrokenCase::AllSaved && !allSaved)
            out += "; " + std::to_string(failedWrites) + " writes failed on a fresh store";
        if (c.writes == BrokenCase::SomeLost && (allSaved || noneSaved))
            out += "; expected some of " + std::to_string(writes) + " writes to fail, " +
                   std::to_string(failedWrites) + " did";
        if (c.writes == BrokenCase::NoneSaved && !noneSaved)
            out += "; " + std::to_string(writes - failedWrites) +
                   " writes reported as saved where nothing can be saved";
        return out;
    });
    EXPECT_EQ(failure, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStoreTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
