// The stored settings on a real file: values survive reopening and killing, damaged or foreign
// files are moved aside, and a store that cannot be written says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/settings_store.h"
#include "tests/support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Counts the captured lines tagged "Settings", so log output from other parts does not disturb the
// expected counts. Each comparison adds 0 or 1.
int settingsLines(const LogCapture& capture) {
    int n = 0;
    for (const LogLine& l : capture.lines())
        n += l.tag == "Settings";
    return n;
}

// Reads the bytes unchanged, for comparing a file before and after an opening. A file that cannot
// be opened gives an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// bytes are in the file when the function returns.
void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

/// Runs `check` in a child process; a root test runner drops to an unprivileged user first, since
/// root ignores file permissions. Returns what the check reported ("" when it passed).
std::string inChildProcess(const std::function<std::string()>& check, bool unprivileged) {
    // The pipe carries the child's result text to the parent, since the two processes share no
    // memory after the fork.
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        // The group is dropped before the user, because a process that has given up root may no
        // longer change its group.
        std::string result;
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            result = "cannot drop root";
        else
            result = check();
        // `_exit` ends the child at once, without running exit handlers or returning into the copy
        // of the test runner it was forked from. An empty result writes nothing, and the parent
        // then reads "".
        if (!result.empty() && ::write(fds[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    // `read` returns 0 once every write end is closed, which is why the parent closed its own copy
    // above; otherwise this loop would wait for ever. Reading before `waitpid` also keeps a child
    // with a long result from blocking on a full pipe.
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that was killed or exited with an error may have sent nothing. The added text keeps
    // that from looking like a pass.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (child did not finish)";
    return out;
}

// Gives each test its own temporary folder. The store file does not exist until the test creates
// it.
class SettingsFileTest : public ::testing::Test {
  protected:
    std::string file() const { return (dir.path() / "settings.db").string(); }
    TempDir dir;
};

}  // namespace

TEST(SettingsStore, AbsentKeysReadTheirFallbacks) {
    // SQLite keeps a database of this name in memory, so these tests leave no file behind.
    auto s = SettingsStore::open(":memory:");
    EXPECT_FALSE(s->hasKey("Gold"));
    // Without a fallback argument an absent integer reads as 0 and an absent string as "", so
    // `hasKey` is what tells absence from a stored 0.
    EXPECT_EQ(s->getInt("Gold"), 0);
    EXPECT_EQ(s->getInt("vivo_gamecenter_day", 0), 0);
    EXPECT_EQ(s->getInt("Gold", 42), 42);
    EXPECT_EQ(s->getString("Nickname"), "");
    EXPECT_EQ(s->getString("Nickname", "fallback"), "fallback");
}

TEST(SettingsStore, WritesOverwriteAndDeleteRemoves) {
    auto s = SettingsStore::open(":memory:");
    EXPECT_TRUE(s->setInt("Gold", 500));
    EXPECT_TRUE(s->setInt("Gold", -20));
    EXPECT_EQ(s->getInt("Gold"), -20);
    EXPECT_TRUE(s->setString("Nickname", "a"));
    EXPECT_TRUE(s->setString("Nickname", ""));
    EXPECT_TRUE(s->hasKey("Nickname"));  // the empty string is a value, not an absence
    EXPECT_EQ(s->getString("Nickname", "x"), "");
    EXPECT_TRUE(s->deleteKey("Gold"));
    EXPECT_FALSE(s->hasKey("Gold"));
    EXPECT_EQ(s->getInt("Gold", 7), 7);
    EXPECT_TRUE(s->setInt("gold", 1));  // keys are case-sensitive
    EXPECT_FALSE(s->hasKey("Gold"));
}

// A key has one slot shared by both kinds. Reading it as the other kind gives the fallback, with
// no conversion, and writing the other kind replaces the value.
TEST(SettingsStore, AKeyHoldsOneValueOfOneKind) {
    auto s = SettingsStore::open(":memory:");
    ASSERT_TRUE(s->setInt("k", 5));
    EXPECT_EQ(s->getString("k", "none"), "none");
    ASSERT_TRUE(s->setString("k", "x"));  // replaces the integer
    EXPECT_EQ(s->getInt("k", 7), 7);
    EXPECT_EQ(s->getString("k"), "x");
    ASSERT_TRUE(s->setString("digits", "12"));  // text that looks like a number stays text
    EXPECT_EQ(s->getInt("digits"), 0);
    EXPECT_EQ(s->getString("digits"), "12");
}

TEST(SettingsStore, MemoryStoresAreSeparate) {
    auto a = SettingsStore::open(":memory:");
    auto b = SettingsStore::open(":memory:");
    ASSERT_TRUE(a->setInt("Gold", 1));
    EXPECT_FALSE(b->hasKey("Gold"));
}

TEST(SettingsStore, KeysAndValuesAreDataNotSql) {
    auto s = SettingsStore::open(":memory:");
    // Keys that would break or widen a statement if they were pasted into its text or used as a
    // pattern. The two with a NUL inside agree up to that byte, so a store that cut keys there
    // would merge them. Their lengths are given explicitly because a plain literal would stop at
    // the NUL.
    const std::vector<std::string> keys = {
        "'; DROP TABLE settings; --",
        "\"quoted\"",
        "it's",
        "?1",
        "%_*",
        "skin1' OR '1'='1",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "",
    };
    // Each key stores the next one as its value, the last wrapping round to the first, so every
    // string is tried both as a key and as a value.
    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(s->setString(keys[i], keys[(i + 1) % keys.size()])) << i;
    ASSERT_TRUE(s->setInt("Gold", 9));
    // Read back after all the writes, so that two keys falling together would show as a wrong
    // value.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(s->getString(keys[i]), keys[(i + 1) % keys.size()]) << i;
    // A stored key merely begins with this text, which must not count as a match.
    EXPECT_FALSE(s->hasKey("skin1"));
    EXPECT_EQ(s->getInt("Gold"), 9);
}

TEST_F(SettingsFileTest, ReopenKeepsEveryValue) {
    const std::string nick = "玩家";
    const std::string longText = std::string(5000, 'x') + "中文 English ✓ 🐍";
    {
        // The inner scope closes the store, so the checks below read what the file holds and not
        // what this object remembers.
        auto s = SettingsStore::open(file());
        ASSERT_TRUE(s->setString("Nickname", nick));
        ASSERT_TRUE(s->setString("long", longText));
        ASSERT_TRUE(s->setInt("min", std::numeric_limits<std::int32_t>::min()));
        ASSERT_TRUE(s->setInt("max", std::numeric_limits<std::int32_t>::max()));
        // Stores -1 to 19, so negative numbers and zero make the round trip as well.
        for (int i = 0; i <= 20; ++i)
            ASSERT_TRUE(s->setInt("skin" + std::to_string(i), i - 1));
        ASSERT_TRUE(s->setInt("removed", 3));
        ASSERT_TRUE(s->deleteKey("removed"));
    }
    // Starts after the writing, to show that opening a sound file logs nothing.
    LogCapture capture;
    auto s = SettingsStore::open(file());
    EXPECT_EQ(s->getString("Nickname"), nick);
    EXPECT_EQ(s->getString("long"), longText);
    EXPECT_EQ(s->getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s->getInt("max"), std::numeric_limits<std::int32_t>::max());
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(s->getInt("skin" + std::to_string(i)), i - 1);
    EXPECT_FALSE(s->hasKey("removed"));
    EXPECT_EQ(settingsLines(capture), 0);
}

TEST_F(SettingsFileTest, AWriteThatReturnedSurvivesAKill) {
    const std::string path = file();
    const std::string failure = inChildProcess(
        [&] {
            auto s = SettingsStore::open(path);
            if (!s->setInt("Gold", 1234) || !s->setString("Nickname", "玩家")) return "not stored";
            ::kill(::getpid(), SIGKILL);  // no clean close, no checkpoint
            // Reached if the signal did not end the process. The parent would then receive this
            // text and the check below would fail.
            return "still alive";
        },
        false);
    EXPECT_EQ(failure, " (child did not finish)");  // it was killed, as meant
    LogCapture capture;
    // The child's store was never closed, so the values must be recovered from what its writes had
    // already left on disk.
    auto s = SettingsStore::open(path);
    EXPECT_EQ(s->getInt("Gold"), 1234);
    EXPECT_EQ(s->getString("Nickname"), "玩家");
    EXPECT_EQ(settingsLines(capture), 0);
}

namespace {

// One way to spoil the store's path. `name` becomes part of the test's name, so it must be made of
// letters and digits.
struct DamagedCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
};

// Writes 400 values of 200 bytes, about 80,000 bytes, so the file spans many pages and cutting it
// in half loses real content. The store closes on return, before the caller touches the file.
void writeStoreWithManyPages(const fs::path& p) {
    auto s = SettingsStore::open(p.string());
    for (int i = 0; i < 400; ++i)
        s->setString("key" + std::to_string(i), std::string(200, 'v'));
}

// Uses SQLite directly, so the result is a valid database that `SettingsStore` had no part in
// making.
void writeForeignDatabase(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(p.string().c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

const DamagedCase kDamaged[] = {
    {"TruncatedStore",
     [](const fs::path& p) {
         writeStoreWithManyPages(p);
         fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"RandomBytes",
     [](const fs::path& p) {
         // The fixed seed makes the same bytes in every run, so a failure can be repeated.
         std::mt19937 gen(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes)
             c = static_cast<char>(gen());
         writeAll(p, bytes);
     }},
    {"PlainText", [](const fs::path& p) { writeAll(p, "Gold=100\nNickname=player\n"); }},
    {"ForeignDatabase",
     [](const fs::path& p) {
         // A sound database, but without the table the store uses. Being readable by SQLite is not
         // enough for a file to be accepted.
         writeForeignDatabase(p,
                              "CREATE TABLE scores (id INTEGER, points INTEGER);"
                              "INSERT INTO scores VALUES (1, 99);");
     }},
    {"ForeignTableOfOurName",
     [](const fs::path& p) {
         // The table has the expected name but was made with other columns, so checking for the
         // name alone would let this file through.
         writeForeignDatabase(p, "CREATE TABLE settings (name TEXT, data BLOB);");
     }},
    {"FolderInItsPlace",
     [](const fs::path& p) {
         // The file inside shows later that the folder was moved with its contents and not emptied
         // or replaced.
         fs::create_directory(p);
         writeAll(p / "inside.txt", "kept");
     }},
};

class DamagedStoreTest : public ::testing::TestWithParam<DamagedCase> {
  protected:
    TempDir dir;
};

}  // namespace

// Runs for every entry of `kDamaged`. The first opening must move the damaged item aside and start
// empty, and the second must find an ordinary, sound store.
TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreStarts) {
    const fs::path path = dir.path() / "settings.db";
    GetParam().damage(path);
    // Recorded before the opening, because afterwards the path names the fresh store.
    const bool wasFolder = fs::is_directory(path);
    const std::string before = wasFolder ? "" : readAll(path);

    LogCapture capture;
    {
        auto s = SettingsStore::open(path.string());
        // Moving the item aside is reported in exactly one line.
        EXPECT_EQ(settingsLines(capture), 1);
        // `key1` comes from the truncated store and `Gold` from the plain text. Nothing is
        // salvaged from a damaged file, even where parts of it could be read.
        EXPECT_FALSE(s->hasKey("key1"));
        EXPECT_FALSE(s->hasKey("Gold"));
        EXPECT_TRUE(s->setInt("Gold", 77));
    }
    const fs::path aside = dir.path() / "settings.db.corrupt-1";
    ASSERT_TRUE(fs::exists(aside));
    if (wasFolder)
        EXPECT_EQ(readAll(aside / "inside.txt"), "kept");
    else
        EXPECT_EQ(readAll(aside), before);  // kept untouched for whoever wants to look

    // Drops the line from the first opening, so the count below belongs to the second one.
    capture.clear();
    auto s = SettingsStore::open(path.string());
    EXPECT_EQ(s->getInt("Gold"), 77);
    EXPECT_EQ(settingsLines(capture), 0);
}

// Names each instance after its case, so a failure shows "TruncatedStore" instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedStoreTest, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, SecondDamagedFileTakesTheNextFreeName) {
    // The second round overwrites the good store left by the first with text. Since "-1" is
    // already taken, that file must go to "-2" without replacing the earlier one.
    for (int round = 1; round <= 2; ++round) {
        writeAll(file(), "not a database at all, not even close to one");
        auto s = SettingsStore::open(file());
        EXPECT_TRUE(s->setInt("Gold", round));
    }
    EXPECT_TRUE(fs::exists(file() + ".corrupt-1"));
    EXPECT_TRUE(fs::exists(file() + ".corrupt-2"));
}

TEST(SettingsStore, ReadOnlyFileReadsButReportsEveryWriteAsFailed) {
    const std::string failure = inChildProcess(
        [] {
            // Created inside the child, after root has been dropped, so the unprivileged user owns
            // the folder and may change the mode of the file in it.
            TempDir dir;
            const std::string path = (dir.path() / "settings.db").string();
            {
                // The scope closes the store, so the file is complete before it is made read-only.
                auto s = SettingsStore::open(path);
                if (!s->setInt("Gold", 500) || !s->setString("Nickname", "玩家"))
                    return std::string("setup write failed");
            }
            ::chmod(path.c_str(), 0444);
            std::string out;
            // Failures are gathered as text, because a failed expectation recorded in the child
            // would not reach the parent's test result.
            auto check = [&](bool ok, const char* what) {
                if (!ok) out += std::string(what) + "; ";
            };
            {
                LogCapture capture;
                auto s = SettingsStore::open(path);
                // Drops anything the opening itself logged, so the count below covers the failed
                // writes alone.
                capture.clear();
                check(s->getInt("Gold") == 500, "old value not read");
                check(!s->setInt("Gold", 900), "write reported as done");
                check(!s->setString("Nickname", "x"), "second write reported as done");
                check(!s->deleteKey("Gold"), "delete reported as done");
                // Three changes were refused above, yet one line is expected: repeated failures
                // must not fill the log.
                check(settingsLines(capture) == 1, "failures not logged exactly once");
                check(s->getInt("Gold") == 500, "unwritten value read back");
                check(s->getString("Nickname") == "玩家", "string lost");
            }
            // A new store reads the file afresh, which tells an unchanged file from a value merely
            // remembered by the first store.
            auto s = SettingsStore::open(path);
            check(s->getInt("Gold") == 500, "value changed on disk");
            // A file that cannot be written is not a damaged one, so it must stay in its place.
            check(!fs::exists(path + ".corrupt-1"), "a sound file was moved aside");
            return out;
        },
        true);
    EXPECT_EQ(failure, "");
}

TEST_F(SettingsFileTest, FullDiskFailsTheWriteAndKeepsTheOldValue) {
    const std::string path = file();
    const std::string failure = inChildProcess(
        [&] {
            std::string out;
            auto check = [&](bool ok, const char* what) {
                if (!ok) out += std::string(what) + "; ";
            };
            auto s = SettingsStore::open(path);
            // Stored before the limit is set, so there is an old value to keep and a journal whose
            // size can be measured.
            check(s->setInt("Gold", 500), "setup write failed");
            // The file size limit stands in for a full disk: the journal cannot grow any more.
            ::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write beyond the limit fails with an error. By default the
            // signal would end the process.
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered. The hard limit stays as it was, so the process may
            // raise the soft one again without privileges.
            const rlim_t unlimited = limit.rlim_cur;
            // The limit equals the journal's present size, so not one more byte can be appended to
            // it.
            limit.rlim_cur = fs::file_size(path + "-wal");
            ::setrlimit(RLIMIT_FSIZE, &limit);
            LogCapture capture;
            check(!s->setString("Nickname", std::string(200000, 'n')), "large write reported");
            // A small write must fail as well, and leave 500 readable instead of 900.
            check(!s->setInt("Gold", 900), "write reported as done");
            check(settingsLines(capture) == 1, "failures not logged exactly once");
            check(s->getInt("Gold") == 500, "unwritten value read back");
            check(!s->hasKey("Nickname"), "half a write is visible");
            limit.rlim_cur = unlimited;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // The same store object must work again once there is room, without being reopened.
            check(s->setInt("Gold", 901), "store did not recover");
            return out;
        },
        false);
    EXPECT_EQ(failure, "");
    // Opened by the parent after the child has ended: the file must hold 901, and no trace of the
    // refused writes.
    auto s = SettingsStore::open(path);
    EXPECT_EQ(s->getInt("Gold"), 901);
    EXPECT_FALSE(s->hasKey("Nickname"));
}

TEST(SettingsStore, EnsureDataDirCreatesNestedFolders) {
    TempDir dir;
    const fs::path nested = dir.path() / "a" / "b" / "arena";
    EXPECT_TRUE(ensureDataDir(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(ensureDataDir(nested.string()));  // already there
    writeAll(dir.path() / "file", "x");
    LogCapture capture;
    // A plain file stands where the folder should be, so the call must return false and log one
    // line.
    EXPECT_FALSE(ensureDataDir((dir.path() / "file").string()));
    EXPECT_EQ(settingsLines(capture), 1);
}

TEST_F(SettingsFileTest, BackgroundWritesReadAtOnceAndAreSavedOnceSettled) {
    {
        // Writes are taken at once and saved by a background writer. Reads must show them
        // immediately, `flush` waits until they are settled, and closing the store must still save
        // what is pending.
        auto s = SettingsStore::openInBackground(file());
        ASSERT_TRUE(s->setInt("Gold", 7));
        ASSERT_TRUE(s->setString("Nickname", "玩家"));
        ASSERT_TRUE(s->setInt("gone", 1));
        ASSERT_TRUE(s->deleteKey("gone"));
        std::vector<WriteOutcome> outcomes;
        // Fifty writes go round five keys, so the last round leaves 45 to 49: `skin3` ends at 48
        // and `skin4` at 49. An outcome is kept for each write, including those soon overwritten.
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(s->setInt("skin" + std::to_string(i % 5), i));
            outcomes.push_back(s->lastWrite());
        }
        // Read back at once, whether or not the writer got to them.
        EXPECT_EQ(s->getInt("Gold"), 7);
        EXPECT_EQ(s->getString("Nickname"), "玩家");
        // The rule of one kind per key holds for values that may still be waiting to be saved.
        EXPECT_EQ(s->getInt("Nickname", -1), -1);
        EXPECT_FALSE(s->hasKey("gone"));
        EXPECT_EQ(s->getInt("skin4"), 49);
        EXPECT_TRUE(s->flush());
        // An outcome must count as saved even when a later write to the same key replaced its
        // value.
        for (const WriteOutcome& o : outcomes)
            EXPECT_TRUE(o.saved());
        // A second store on the same file sees what has reached the disk, not what the first one
        // holds in memory.
        auto other = SettingsStore::open(file());
        EXPECT_EQ(other->getInt("skin3"), 48);
        EXPECT_EQ(other->getString("Nickname"), "玩家");
        // The last writes, dropped with the store before anyone waited for them, still land.
        ASSERT_TRUE(s->setInt("Gold", 8));
        // No `flush` follows. The end of the scope destroys the store, which must finish these
        // writes first.
        ASSERT_TRUE(s->setString("last", "words"));
    }
    auto s = SettingsStore::open(file());
    EXPECT_EQ(s->getInt("Gold"), 8);
    EXPECT_EQ(s->getString("last"), "words");
    EXPECT_FALSE(s->hasKey("gone"));
}

TEST_F(SettingsFileTest, BackgroundWriteOnAFullDiskSettlesFailedAndIsUndone) {
    const std::string path = file();
    const std::string failure = inChildProcess(
        [&] {
            std::string out;
            auto check = [&](bool ok, const char* what) {
                if (!ok) out += std::string(what) + "; ";
            };
            auto s = SettingsStore::openInBackground(path);
            // The flush makes sure 500 is on disk and the journal exists before its size is used
            // as the limit.
            check(s->setInt("Gold", 500) && s->flush(), "setup write failed");
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            limit.rlim_cur = fs::file_size(path + "-wal");
            ::setrlimit(RLIMIT_FSIZE, &limit);
            LogCapture capture;
            // True means here that the write was taken, not that it was saved. The failure shows
            // later, in the outcome and in `flush`.
            check(s->setString("Nickname", std::string(200000, 'n')), "large write not taken");
            // Kept now, because after the next write `lastWrite` speaks of that one.
            const WriteOutcome large = s->lastWrite();
            check(s->setInt("Gold", 900), "write not taken");
            const WriteOutcome gold = s->lastWrite();
            check(!s->flush(), "a failed write flushed as saved");
            // Checked after `flush`, when both writes are settled. The small write must be
            // reported as failed too, not just the large one.
            check(large.failed() && gold.failed(), "failed writes not settled as failed");
            check(settingsLines(capture) == 1, "failures not logged exactly once");
            // The store took 900, so its failure must bring the earlier value back in memory as
            // well.
            check(s->getInt("Gold") == 500, "unwritten value read back");
            check(!s->hasKey("Nickname"), "half a write is visible");
            limit.rlim_cur = unlimited;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            check(s->setInt("Gold", 901), "store did not recover");
            // `setInt` returning true shows just that the write was taken, so the recovery is
            // proved by the flush and the outcome.
            check(s->flush() && s->lastWrite().saved(), "the write after recovery not saved");
            return out;
        },
        false);
    EXPECT_EQ(failure, "");
    auto s = SettingsStore::open(path);
    EXPECT_EQ(s->getInt("Gold"), 901);
    EXPECT_FALSE(s->hasKey("Nickname"));
}

// Unlike a full disk, a read-only file is known from the opening on, so the write is refused by
// `setInt` itself and its outcome has failed without a `flush`.
TEST(SettingsStore, BackgroundStoreOnAReadOnlyFileRefusesWritesAtOnce) {
    const std::string failure = inChildProcess(
        [] {
            TempDir dir;
            const std::string path = (dir.path() / "settings.db").string();
            // The temporary store is destroyed at the end of the condition, so the file is closed
            // before its mode changes.
            if (!SettingsStore::open(path)->setInt("Gold", 500)) return std::string("no setup");
            ::chmod(path.c_str(), 0444);
            std::string out;
            auto s = SettingsStore::openInBackground(path);
            if (s->setInt("Gold", 900)) out += "write taken; ";
            if (!s->lastWrite().failed()) out += "outcome not failed; ";
            if (s->getInt("Gold") != 500) out += "unwritten value read back; ";
            return out;
        },
        true);
    EXPECT_EQ(failure, "");
}

// A link in place of the store or of its journal points outside the folder: to an empty file, to
// nowhere, or to a sound store of ours. Nothing is written through it, the link is moved aside,
// and a fresh store starts in the folder.
TEST_F(SettingsFileTest, ALinkInPlaceOfTheStoreIsNeverFollowed) {
    // Stands for a place beyond the store's folder, though it lies in the temporary one so that it
    // is removed with it.
    const fs::path outside = dir.path() / "outside";
    fs::create_directory(outside);
    writeAll(outside / "empty", "");
    {
        // A valid store holding `Gold`. If the link to it were followed, the key would be found
        // below, and writing 99 would change this file.
        auto other = SettingsStore::open((outside / "ours.db").string());
        ASSERT_TRUE(other->setInt("Gold", 5));
    }
    const std::string oursBefore = readAll(outside / "ours.db");
    for (const char* target : {"empty", "nowhere", "ours.db"}) {
        SCOPED_TRACE(target);
        // Clears the previous round's files, so that "-1" is free again. `remove_all` on a link
        // removes the link and leaves its target alone.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path() != outside) fs::remove_all(entry.path());
        fs::create_symlink(outside / target, file());
        // The target does not exist, so a journal written through this link would create it and be
        // noticed at the end.
        fs::create_symlink(outside / "journal", file() + "-wal");
        SettingsOpenReport report;
        {
            auto s = SettingsStore::open(file(), &report);
            EXPECT_FALSE(s->hasKey("Gold"));
            EXPECT_TRUE(s->setInt("Gold", 99));
        }
        EXPECT_TRUE(report.movedAside);
        EXPECT_EQ(report.mode, SettingsOpenReport::Mode::Saving);
        EXPECT_TRUE(fs::is_symlink(file() + ".corrupt-1"));
        EXPECT_FALSE(fs::is_symlink(file()));
        // Reopening shows that the value went into a real file in the folder and not into a store
        // kept in memory.
        EXPECT_EQ(SettingsStore::open(file())->getInt("Gold"), 99);
    }
    // Checked after all three rounds: the empty file is still empty, neither missing target was
    // created, and the sound store has the same bytes as before.
    EXPECT_EQ(readAll(outside / "empty"), "");
    EXPECT_FALSE(fs::exists(outside / "nowhere"));
    EXPECT_FALSE(fs::exists(outside / "journal"));
    EXPECT_EQ(readAll(outside / "ours.db"), oursBefore);
}

// Opening for reading only (a second copy of the game) shows what the file holds, writes
// nothing, and leaves even a damaged file where it is.
TEST_F(SettingsFileTest, AReadOnlyOpeningShowsTheValuesAndNeverWritesOrMoves) {
    {
        // Closed at the end of the scope, so the bytes read next are those of a store no longer in
        // use.
        auto s = SettingsStore::open(file());
        ASSERT_TRUE(s->setString("Nickname", "玩家"));
    }
    const std::string before = readAll(file());
    SettingsOpenReport report;
    auto s = SettingsStore::openReadOnly(file(), &report);
    EXPECT_EQ(report.mode, SettingsOpenReport::Mode::ReadOnly);
    EXPECT_EQ(s->getString("Nickname"), "玩家");
    EXPECT_FALSE(s->setString("Nickname", "x"));
    EXPECT_EQ(s->getString("Nickname"), "玩家");
    // Comparing bytes also catches a change that the values would not show, such as one made by
    // the opening itself.
    EXPECT_EQ(readAll(file()), before);

    writeAll(file(), "damaged beyond reading");
    // The report object is used again, so its mode must change from `ReadOnly` to `NotSaving`. The
    // store still opens, but it is empty.
    auto damaged = SettingsStore::openReadOnly(file(), &report);
    EXPECT_EQ(report.mode, SettingsOpenReport::Mode::NotSaving);
    EXPECT_FALSE(damaged->hasKey("Nickname"));
    // A normal opening would move this file aside. A read-only one must not, since another running
    // copy may be using it.
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
}
