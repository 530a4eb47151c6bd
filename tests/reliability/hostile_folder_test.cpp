// The game on data folders set up the way an attacker or an unlucky disk would: folders that
// cannot be checked, links in place of the stores, a full disk, a read-only folder, a second copy
// of the game. It starts and plays every time, never writes outside the folder, never moves a
// healthy store aside, and says so when it cannot save.
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "game/common/settings_keys.h"
#include "platform/analytics/queued_analytics.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/notice_strip.h"
#include "scenes/startup_scene.h"
#include "tests/reliability/child_process.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Starts the game on `dataDir` and plays from the start-up scene to the menu; what went wrong.
std::string startToMenu(platform::Engine& engine) {
    platform::World& world = engine.world();
    if (!world.loadSceneNow(scenes::kStartupScene)) return "no start-up scene";
    engine.runFor(5.0f);
    if (world.sceneName() != "Menu") return "the menu did not open";
    return {};
}

/// Whether the engine told the player, on screen, that nothing is saved.
bool saysNotSaved(platform::Engine& engine) {
    platform::GameObject* strip = engine.world().find(platform::NoticeStrip::kObjectName);
    if (engine.savingNote().empty() || !strip) return false;
    // Drawn: its canvas is among those the renderer draws, above the game's.
    const std::vector<platform::GameObject*> drawn = platform::uiDrawOrder(engine.world());
    if (std::find(drawn.begin(), drawn.end(), strip) == drawn.end()) return false;
    return strip->get<platform::NoticeStrip>()->label->text.find("not being saved") !=
           std::string::npos;
}

struct UnusableFolder {
    const char* name;
    /// Makes the folder that cannot be used; returns its path.
    std::function<std::string(const fs::path& scratch)> make;
    bool unprivileged = false;
};

const UnusableFolder kUnusable[] = {
    {"ParentWithoutAccess",
     [](const fs::path& d) {
         fs::create_directories(d / "locked" / "inside");
         ::chmod((d / "locked").c_str(), 0);
         return (d / "locked" / "inside" / "arena").string();
     },
     true},
    {"LinkLoop",
     [](const fs::path& d) {
         fs::create_symlink(d / "b", d / "a");
         fs::create_symlink(d / "a", d / "b");
         return (d / "a" / "arena").string();
     }},
    {"PathOverTheLimit",
     [](const fs::path& d) { return (d / std::string(PATH_MAX + 10, 'x')).string(); }},
    {"LongComponent", [](const fs::path& d) { return (d / std::string(300, 'y')).string(); }},
    {"FileInItsPlace",
     [](const fs::path& d) {
         std::ofstream(d / "arena") << "not a folder";
         return (d / "arena").string();
     }},
};

class UnusableFolderTest : public ::testing::TestWithParam<UnusableFolder> {
  protected:
    reliability::TempDir dir;
};

}  // namespace

// Through --data-dir and through XDG_DATA_HOME alike: no exception escapes, the game plays and
// says that it does not save.
TEST_P(UnusableFolderTest, TheGamePlaysWithoutSavingAndSaysSo) {
    const UnusableFolder& c = GetParam();
    const std::string failure = reliability::inChild([&]() -> std::string {
        if (c.unprivileged) {
            reliability::giveToNobody(dir.path());
            if (!reliability::dropRoot()) return "cannot drop root";
        }
        const std::string dataDir = c.make(dir.path());
        std::string out;
        for (const bool throughEnvironment : {false, true}) {
            platform::EngineOptions options;
            if (throughEnvironment) {
                ::setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
                options.dataDir = platform::defaultDataDir();
                if (options.dataDir != dataDir + "/arena") return "XDG_DATA_HOME not used";
            } else {
                options.dataDir = dataDir;
            }
            platform::Engine engine(options);
            out += startToMenu(engine);
            if (!saysNotSaved(engine)) out += "; no note that nothing is saved";
            if (engine.settings().setInt(keys::kGold, 5)) out += "; a write reported as saved";
        }
        return out;
    });
    EXPECT_EQ(failure, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableFolderTest, ::testing::ValuesIn(kUnusable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderLookup, FollowsTheBaseDirectoryRules) {
    const std::string failure = reliability::inChild([]() -> std::string {
        std::string out;
        auto expect = [&](const char* xdg, const char* home, const std::string& want) {
            xdg ? ::setenv("XDG_DATA_HOME", xdg, 1) : ::unsetenv("XDG_DATA_HOME");
            home ? ::setenv("HOME", home, 1) : ::unsetenv("HOME");
            std::string why;
            const std::string got = platform::defaultDataDir(&why);
            if (got != want)
                out += std::string("XDG_DATA_HOME=") + (xdg ? xdg : "(unset)") +
                       " HOME=" + (home ? home : "(unset)") + ": " + got + "; ";
            if (got.empty() && why.empty()) out += "no reason for no folder; ";
        };
        expect("/data", "/home/p", "/data/arena");
        expect("", "/home/p", "/home/p/.local/share/arena");
        expect("relative/data", "/home/p",
               "/home/p/.local/share/arena");  // ignored, as the rules say
        expect(nullptr, "/home/p", "/home/p/.local/share/arena");
        expect(nullptr, nullptr, "");  // never a folder under the working directory
        expect("data", "home", "");
        return out;
    });
    EXPECT_EQ(failure, "");
}

TEST(DataFolderLookup, NoHomeFolderPlaysWithoutSavingAndSaysSo) {
    platform::EngineOptions options;
    options.noDataDirReason = "neither XDG_DATA_HOME nor HOME names an absolute folder";
    platform::Engine engine(options);
    EXPECT_EQ(startToMenu(engine), "");
    EXPECT_TRUE(saysNotSaved(engine));
    EXPECT_FALSE(engine.settings().setInt(keys::kGold, 1));
}

namespace {

void foreignDatabase(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores (who TEXT, points INTEGER);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::string journalMode(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
    std::string mode = sqlite3_step(s) == SQLITE_ROW
                           ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                           : "?";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return mode;
}

}  // namespace

// Links in place of every file of the folder point outside it: to a log with a line of its own,
// to an empty file, to nowhere, and to a foreign database. After a game with rounds of events,
// every target is as it was, the links are moved aside, and the progress is in the folder.
TEST(HostileFolder, LinksInPlaceOfTheStoresAreMovedAsideAndTheirTargetsStayUntouched) {
    reliability::TempDir dir;
    const fs::path data = dir.path() / "arena";
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(data);
    fs::create_directories(outside);
    std::ofstream(outside / "log.txt") << "a line of its own\nand one without its end";
    std::ofstream(outside / "empty.db");
    foreignDatabase(outside / "foreign.db");
    const std::string logBefore = readAll(outside / "log.txt");
    const std::string foreignBefore = readAll(outside / "foreign.db");
    fs::create_symlink(outside / "log.txt", data / "analytics.jsonl");
    fs::create_symlink(outside / "empty.db", data / "settings.db");
    fs::create_symlink(outside / "foreign.db", data / "analytics.db");
    fs::create_symlink(outside / "nowhere-wal", data / "settings.db-wal");

    {
        platform::EngineOptions options;
        options.dataDir = data.string();
        platform::Engine engine(options);
        ASSERT_EQ(startToMenu(engine), "");
        EXPECT_TRUE(engine.savingNote().empty()) << engine.savingNote();
        ASSERT_TRUE(engine.settings().setInt(keys::kGold, 321));
        engine.analytics()->report("probe", {});
        engine.analytics()->sendNow();
        engine.runFor(0.5f);
    }
    EXPECT_EQ(readAll(outside / "log.txt"), logBefore);
    EXPECT_EQ(readAll(outside / "empty.db"), "");
    EXPECT_FALSE(fs::exists(outside / "nowhere-wal"));
    EXPECT_EQ(readAll(outside / "foreign.db"), foreignBefore);
    EXPECT_EQ(journalMode(outside / "foreign.db"), "delete");
    for (const char* f : {"settings.db", "analytics.db", "analytics.jsonl"}) {
        EXPECT_TRUE(fs::is_symlink(data / (std::string(f) + ".corrupt-1"))) << f;
        EXPECT_FALSE(fs::is_symlink(data / f)) << f;
    }
    EXPECT_NE(readAll(data / "analytics.jsonl").find("\"name\":\"probe\""), std::string::npos);
    auto store = platform::SettingsStore::open((data / "settings.db").string());
    EXPECT_EQ(store->getInt(keys::kGold), 321);
}

// A full disk and a read-only folder are not damage: the progress shows (the first-start setup
// does not run again), nothing is moved aside, nothing is reported as saved, and the queued
// events go out once the disk has room again.
TEST(HostileFolder, FullDiskOrReadOnlyFolderShowsTheProgressAndMovesNothingAside) {
    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "read-only folder");
        reliability::TempDir dir;
        const fs::path data = dir.path() / "arena";
        fs::create_directories(data);
        {
            auto s = platform::SettingsStore::open((data / "settings.db").string());
            s->setInt(keys::kFirstStart, 1);
            s->setString(keys::kNickname, "老玩家");
            s->setInt(keys::kGold, 4321);
            auto a = platform::QueuedAnalytics::inDataDir(data.string());
            for (int i = 0; i < 20; ++i)
                a->report("earlier_run", {{"i", std::int64_t{i}}});
        }
        const std::string failure = reliability::inChild([&]() -> std::string {
            if (fullDisk) {
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{0, 0};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no file size limit";
            } else {
                reliability::giveToNobody(dir.path());
                ::chmod(data.c_str(), 0555);
                if (!reliability::dropRoot()) return "cannot drop root";
            }
            platform::EngineOptions options;
            options.dataDir = data.string();
            platform::Engine engine(options);
            std::string out = startToMenu(engine);
            platform::SettingsStore& s = engine.settings();
            if (s.getString(keys::kNickname) != "老玩家") out += "; the nickname is gone";
            if (s.getInt(keys::kGold) != 4321) out += "; the gold is gone";
            if (s.setInt(keys::kGold, 1)) out += "; a write reported as saved";
            if (!saysNotSaved(engine)) out += "; no note that nothing is saved";
            return out;
        });
        EXPECT_EQ(failure, "");
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << entry.path();
        ::chmod(data.c_str(), 0755);
        // Room again: the events of the earlier run are still queued and go out.
        platform::EngineOptions options;
        options.dataDir = data.string();
        platform::Engine engine(options);
        engine.analytics()->sendNow();
        engine.runFor(0.2f);
        const std::string delivered = readAll(data / "analytics.jsonl");
        EXPECT_NE(delivered.find("\"params\":[[\"i\",19]]"), std::string::npos);
        EXPECT_EQ(engine.settings().getInt(keys::kGold), 4321);
    }
}

// Two copies of the game on one folder: the second finds it taken, shows the progress, saves
// nothing and says so; the first keeps every update it made.
TEST(HostileFolder, ASecondCopyOnTheFolderSavesNothingAndLosesNoUpdateOfTheFirst) {
    reliability::TempDir dir;
    platform::EngineOptions options;
    options.dataDir = (dir.path() / "arena").string();
    platform::Engine first(options);
    ASSERT_TRUE(first.savingNote().empty()) << first.savingNote();
    ASSERT_TRUE(first.settings().setInt(keys::kLvlCount, 3));
    // The first copy commits in the background; the second reads what is saved.
    ASSERT_TRUE(first.settings().flush());

    int savedBySecond = 0;
    {
        platform::Engine second(options);
        EXPECT_TRUE(saysNotSaved(second));
        EXPECT_NE(second.savingNote().find("another copy"), std::string::npos);
        EXPECT_EQ(second.settings().getInt(keys::kLvlCount), 3);
        for (int i = 0; i < 40; ++i) {
            const int n = first.settings().getInt(keys::kLvlCount);
            ASSERT_TRUE(first.settings().setInt(keys::kLvlCount, n + 1));
            const int m = second.settings().getInt(keys::kLvlCount);
            savedBySecond += second.settings().setInt(keys::kLvlCount, m + 1);
        }
    }
    EXPECT_EQ(savedBySecond, 0);
    EXPECT_EQ(first.settings().getInt(keys::kLvlCount), 43);
    // Once the first copy is gone, the next one owns the folder again.
}

TEST(HostileFolder, TheFolderIsFreeAgainOnceTheCopyThatHeldItIsGone) {
    reliability::TempDir dir;
    platform::EngineOptions options;
    options.dataDir = (dir.path() / "arena").string();
    { platform::Engine first(options); }
    // A killed copy frees it as well: the lock goes with the process.
    const std::string failure = reliability::inChild([&]() -> std::string {
        platform::Engine holder(options);
        ::kill(::getpid(), SIGKILL);
        return "still alive";
    });
    EXPECT_NE(failure.find("killed by signal 9"), std::string::npos) << failure;
    platform::Engine next(options);
    EXPECT_TRUE(next.savingNote().empty()) << next.savingNote();
    EXPECT_TRUE(next.settings().setInt(keys::kGold, 1));
}
