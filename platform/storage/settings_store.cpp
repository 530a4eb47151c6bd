// The stored settings on SQLite: one table of key and value, WAL journal, every write its own
// committed transaction with a full sync, so a write that returned survives a crash or power loss.
#include "platform/storage/settings_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <limits>

#include "platform/core/log.h"
#include "platform/storage/background_settings_store.h"
#include "platform/storage/settings_file.h"
#include "platform/storage/sqlite.h"

namespace platform {

namespace {

constexpr std::string_view kTag = "Settings";
// Marks a database file as ours ("ARNS"), so a foreign database is never taken for the store.
constexpr std::int64_t kApplicationId = 0x41524E53;
constexpr const char* kSchema =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    // No declared type: the column keeps what is bound, so the text "12" stays text.
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1095913043;";  // kApplicationId
static_assert(kApplicationId == 1095913043);

// Empty: a file with nothing in it yet, when it is only read.
enum class OpenResult { Ok, Empty, NotOurStore, Failed };

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class SqliteSettingsStore : public SettingsStore, public SettingsFile {
  public:
    explicit SqliteSettingsStore(std::string path) : path_(std::move(path)) {}

    /// Opens the file and checks that it is our store; `reason` says why not.
    OpenResult connect(std::string& reason);
    /// Reads the file into memory and answers from there; writes fail.
    OpenResult connectSnapshot(std::string& reason);
    /// Why writes fail although the store reads (empty when they do not).
    void refuseWrites(std::string why) { notWritable_ = std::move(why); }
    const std::string& notWritable() const { return notWritable_; }

    bool hasKey(std::string_view key) const override {
        if (!get_.valid()) return false;
        sqlite::ResetOnExit done(get_);
        const int rc = get_.bind(1, key).step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) readFailed();
        return rc == SQLITE_ROW;
    }

    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        if (!get_.valid()) return fallback;
        sqlite::ResetOnExit done(get_);
        const int rc = get_.bind(1, key).step();
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) readFailed();
            return fallback;
        }
        if (get_.columnType(0) != SQLITE_INTEGER) return fallback;
        const std::int64_t v = get_.columnInt(0);
        // Only this store writes the file; a value out of range was not written by it.
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return fallback;
        return static_cast<std::int32_t>(v);
    }

    std::string getString(std::string_view key, std::string_view fallback) const override {
        if (!get_.valid()) return std::string(fallback);
        sqlite::ResetOnExit done(get_);
        const int rc = get_.bind(1, key).step();
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) readFailed();
            return std::string(fallback);
        }
        if (get_.columnType(0) != SQLITE_TEXT) return std::string(fallback);
        return get_.columnText(0);
    }

    bool setInt(std::string_view key, std::int32_t value) override {
        if (!put_.valid()) return writeFailed(key);
        put_.bind(1, key).bind(2, std::int64_t{value});
        return finishWrite(put_.run(), key);
    }

    bool setString(std::string_view key, std::string_view value) override {
        if (!put_.valid()) return writeFailed(key);
        put_.bind(1, key).bind(2, value);
        return finishWrite(put_.run(), key);
    }

    bool deleteKey(std::string_view key) override {
        if (!erase_.valid()) return writeFailed(key);
        erase_.bind(1, key);
        return finishWrite(erase_.run(), key);
    }

    WriteOutcome lastWrite() const override { return WriteOutcome::settled(lastSaved_); }

    // --- the background writer's side (see settings_file.h) --------------------------------

    bool writable() const override {
        return notWritable_.empty() && put_.valid() && erase_.valid() &&
               sqlite3_db_readonly(db_.get(), "main") == 0;
    }
    SettingsValues readAll() const override;
    bool commit(const std::vector<SettingsChange>& changes) override;

    /// Drops the connection (before the file is moved aside).
    void close() {
        get_ = {};
        put_ = {};
        erase_ = {};
        db_.reset();
    }

  private:
    OpenResult createSchema(std::string& reason);
    OpenResult checkFile(std::string& reason, bool create);
    bool prepare(bool writable);

    bool finishWrite(int rc, std::string_view key) {
        if (rc == SQLITE_DONE) {
            writeFailing_ = false;
            lastSaved_ = true;
            return true;
        }
        return writeFailed(key);
    }

    bool writeFailed(std::string_view key) {
        lastSaved_ = false;
        // Once per run of failures: a full disk would otherwise log every frame.
        if (!writeFailing_)
            log::error(kTag, "could not store \"{}\" in {}: {}; the value is not saved", key, path_,
                       !notWritable_.empty() ? notWritable_
                       : db_                 ? sqlite::lastError(db_.get())
                                             : std::string("store not open"));
        writeFailing_ = true;
        return false;
    }

    void readFailed() const {
        if (!readFailing_)
            log::error(kTag, "could not read {}: {}", path_, sqlite::lastError(db_.get()));
        readFailing_ = true;
    }

    std::string path_;
    sqlite::Database db_;
    // Statements step even in const reads; they are caches of the connection, not state.
    mutable sqlite::Statement get_;
    sqlite::Statement put_;
    sqlite::Statement erase_;
    bool writeFailing_ = false;
    bool lastSaved_ = false;
    mutable bool readFailing_ = false;
    std::string notWritable_;
};

SettingsValues SqliteSettingsStore::readAll() const {
    SettingsValues out;
    if (!db_) return out;
    sqlite::Statement all(db_.get(), "SELECT key, value FROM settings");
    int rc;
    while ((rc = all.step()) == SQLITE_ROW) {
        // The same rules as getInt and getString: only values this store can have written.
        if (all.columnType(1) == SQLITE_TEXT) {
            out.emplace(all.columnText(0), all.columnText(1));
        } else if (all.columnType(1) == SQLITE_INTEGER) {
            const std::int64_t v = all.columnInt(1);
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max())
                out.emplace(all.columnText(0), static_cast<std::int32_t>(v));
        }
    }
    if (rc != SQLITE_DONE) readFailed();
    return out;
}

bool SqliteSettingsStore::commit(const std::vector<SettingsChange>& changes) {
    if (changes.empty()) return true;
    const std::string_view first = changes.front().key;
    if (!writable()) return writeFailed(first);
    sqlite::Transaction tx(db_.get());
    if (!tx.begun()) return writeFailed(first);
    for (const SettingsChange& c : changes) {
        int rc;
        if (!c.value) {
            rc = erase_.bind(1, c.key).run();
        } else if (const auto* i = std::get_if<std::int32_t>(&*c.value)) {
            rc = put_.bind(1, c.key).bind(2, std::int64_t{*i}).run();
        } else {
            rc = put_.bind(1, c.key).bind(2, std::get<std::string>(*c.value)).run();
        }
        if (rc != SQLITE_DONE) return writeFailed(c.key);  // the transaction rolls back
    }
    return finishWrite(tx.commit() == SQLITE_OK ? SQLITE_DONE : SQLITE_ERROR, first);
}

OpenResult SqliteSettingsStore::checkFile(std::string& reason, bool create) {
    sqlite3* db = db_.get();
    // Reads every page, so a truncated or damaged file shows now and not in the middle of a round.
    sqlite::Statement check(db, "PRAGMA quick_check");
    int rc = check.step();
    if (rc != SQLITE_ROW) {
        reason = sqlite::lastError(db);
        return sqlite::isNotADatabase(check.valid() ? rc : check.prepareResult())
                   ? OpenResult::NotOurStore
                   : OpenResult::Failed;
    }
    if (check.columnText(0) != "ok") {
        reason = "damaged: " + check.columnText(0);
        return OpenResult::NotOurStore;
    }
    check.reset();

    sqlite::Statement objects(db, "SELECT count(*) FROM sqlite_master");
    sqlite::Statement appId(db, "PRAGMA application_id");
    sqlite::Statement layout(db,
                             "SELECT group_concat(name || ':' || type || ':' || pk, ',') FROM "
                             "(SELECT * FROM pragma_table_info('settings') ORDER BY cid)");
    if (objects.step() != SQLITE_ROW || appId.step() != SQLITE_ROW || layout.step() != SQLITE_ROW) {
        reason = sqlite::lastError(db);
        return OpenResult::Failed;
    }
    if (objects.columnInt(0) == 0 && appId.columnInt(0) == 0)
        return create ? createSchema(reason) : OpenResult::Empty;
    if (appId.columnInt(0) != kApplicationId || layout.columnText(0) != "key:TEXT:1,value::0") {
        reason = "a database of another kind";
        return OpenResult::NotOurStore;
    }
    return OpenResult::Ok;
}

OpenResult SqliteSettingsStore::createSchema(std::string& reason) {
    sqlite::Transaction tx(db_.get());
    if (!tx.begun() || sqlite::exec(db_.get(), kSchema) != SQLITE_OK || tx.commit() != SQLITE_OK) {
        reason = "cannot create the store: " + sqlite::lastError(db_.get());
        return OpenResult::Failed;
    }
    return OpenResult::Ok;
}

OpenResult SqliteSettingsStore::connect(std::string& reason) {
    if (path_ != ":memory:") {
        if (sqlite::isLink(path_)) {
            reason = "a link is in its place";
            return OpenResult::NotOurStore;
        }
        if (isDirectory(path_)) {
            reason = "a folder is in its place";
            return OpenResult::NotOurStore;
        }
        // SQLite opens its journals by name: a link there would carry writes out of the folder.
        if (const std::string removed = sqlite::removeLinkedJournals(path_); !removed.empty())
            log::warn(kTag, "links in place of journals removed: {}", removed);
    }
    int rc = sqlite::open(path_, db_);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errstr(rc);
        return sqlite::isNotADatabase(rc) ? OpenResult::NotOurStore : OpenResult::Failed;
    }
    // Another copy of the game holding the file briefly must not look like a broken store.
    sqlite3_busy_timeout(db_.get(), 2000);

    const OpenResult checked = checkFile(reason, true);
    if (checked != OpenResult::Ok) return checked;

    // WAL keeps a commit to one append and one sync; FULL makes that sync part of every commit.
    // A read-only file keeps the journal mode it has, and still reads.
    sqlite::exec(db_.get(), "PRAGMA journal_mode = WAL");
    sqlite::exec(db_.get(), "PRAGMA synchronous = FULL");
    if (!prepare(true)) {
        reason = sqlite::lastError(db_.get());
        return OpenResult::Failed;
    }
    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        notWritable_ = "the file is read-only";
        log::warn(kTag, "{} is read-only: values read, but no write will be saved", path_);
    }
    return OpenResult::Ok;
}

OpenResult SqliteSettingsStore::connectSnapshot(std::string& reason) {
    if (sqlite::isLink(path_) || isDirectory(path_)) {
        reason = "not a plain file";
        return OpenResult::NotOurStore;
    }
    OpenResult checked = OpenResult::Failed;
    if (struct stat st{}; ::lstat(path_.c_str(), &st) != 0 && errno == ENOENT) {
        // Nothing saved yet: a fresh store that keeps nothing.
        if (sqlite::open(":memory:", db_) != SQLITE_OK ||
            sqlite::exec(db_.get(), kSchema) != SQLITE_OK || !prepare(false)) {
            reason = "no memory";
            return OpenResult::Failed;
        }
        return OpenResult::Ok;
    }
    // Reading with the journal first, so the newest writes show; then the main file alone, for a
    // folder where not even the journal's shared memory can be made.
    for (const bool immutable : {false, true}) {
        db_.reset();
        const int rc = sqlite::openReadOnly(path_, db_, immutable);
        if (rc != SQLITE_OK) {
            reason = sqlite3_errstr(rc);
            if ((rc & 0xff) == SQLITE_CANTOPEN && !immutable) continue;
            return sqlite::isNotADatabase(rc) ? OpenResult::NotOurStore : OpenResult::Failed;
        }
        sqlite3_busy_timeout(db_.get(), 2000);
        checked = checkFile(reason, false);
        if (checked != OpenResult::Failed) break;
    }
    if (checked != OpenResult::Ok && checked != OpenResult::Empty) return checked;
    sqlite::Database copy;
    if (const int rc = sqlite::snapshot(db_.get(), copy); rc != SQLITE_OK) {
        reason = std::string("cannot read it: ") + sqlite3_errstr(rc);
        return OpenResult::Failed;
    }
    db_ = std::move(copy);
    if (checked == OpenResult::Empty && sqlite::exec(db_.get(), kSchema) != SQLITE_OK) {
        reason = sqlite::lastError(db_.get());
        return OpenResult::Failed;
    }
    if (!prepare(false)) {
        reason = sqlite::lastError(db_.get());
        return OpenResult::Failed;
    }
    return OpenResult::Ok;
}

bool SqliteSettingsStore::prepare(bool writable) {
    get_ = sqlite::Statement(db_.get(), "SELECT value FROM settings WHERE key = ?1");
    if (writable) {
        put_ = sqlite::Statement(db_.get(),
                                 "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
        erase_ = sqlite::Statement(db_.get(), "DELETE FROM settings WHERE key = ?1");
    }
    return get_.valid() && (!writable || (put_.valid() && erase_.valid()));
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path,
                                                   SettingsOpenReport* report) {
    SettingsOpenReport out;
    auto store = std::make_unique<SqliteSettingsStore>(path);
    std::string reason;
    OpenResult result = store->connect(reason);
    if (result == OpenResult::NotOurStore) {
        store->close();
        const std::string aside = sqlite::moveAside(path);
        if (aside.empty()) {
            log::error(kTag, "{} is not a settings store ({}) and cannot be moved aside", path,
                       reason);
            result = OpenResult::Failed;
        } else {
            log::warn(kTag, "{} is not a settings store ({}); moved to {}, starting afresh", path,
                      reason, aside);
            out.movedAside = true;
            store = std::make_unique<SqliteSettingsStore>(path);
            result = store->connect(reason);
        }
    }
    if (result == OpenResult::Ok && !store->notWritable().empty()) {
        out.mode = SettingsOpenReport::Mode::ReadOnly;
        out.reason = store->notWritable();
    } else if (result != OpenResult::Ok && path != ":memory:") {
        // Not damage (a full disk, no permission, a lock): the file stays where it is, and what
        // it holds still shows.
        store->close();
        auto readOnly = std::make_unique<SqliteSettingsStore>(path);
        std::string why;
        if (readOnly->connectSnapshot(why) == OpenResult::Ok) {
            log::warn(kTag, "cannot write {} ({}); its values are read, nothing will be saved",
                      path, reason);
            readOnly->refuseWrites("cannot write the store: " + reason);
            store = std::move(readOnly);
            out.mode = SettingsOpenReport::Mode::ReadOnly;
            result = OpenResult::Ok;
        }
        out.reason = reason;
    }
    if (result != OpenResult::Ok) {
        log::error(kTag, "cannot open {} ({}); settings will not be saved", path, reason);
        store->close();
        out.mode = SettingsOpenReport::Mode::NotSaving;
        out.reason = reason;
    }
    if (report) *report = out;
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::openInBackground(const std::string& path,
                                                               SettingsOpenReport* report) {
    std::unique_ptr<SettingsStore> store = open(path, report);
    auto* file = dynamic_cast<SettingsFile*>(store.get());
    if (!file) return store;
    return std::make_unique<BackgroundSettingsStore>(std::move(store), *file);
}

WriteOutcome WriteOutcome::settled(bool saved) {
    static const auto kSaved = std::make_shared<const State>(State::Saved);
    static const auto kFailed = std::make_shared<const State>(State::Failed);
    return WriteOutcome(saved ? kSaved : kFailed);
}

std::unique_ptr<SettingsStore> SettingsStore::notSaving(const std::string& why) {
    auto store = std::make_unique<SqliteSettingsStore>("(no data folder)");
    store->refuseWrites(why);
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::openReadOnly(const std::string& path,
                                                           SettingsOpenReport* report) {
    SettingsOpenReport out;
    out.mode = SettingsOpenReport::Mode::ReadOnly;
    out.reason = "opened for reading only";
    auto store = std::make_unique<SqliteSettingsStore>(path);
    std::string reason;
    const OpenResult result =
        path == ":memory:" ? OpenResult::Failed : store->connectSnapshot(reason);
    if (result == OpenResult::Ok) {
        store->refuseWrites(out.reason);
    } else {
        // A missing file reads as a fresh store; anything else reads nothing.
        log::warn(kTag, "cannot read {} ({}); nothing will be saved", path, reason);
        store->close();
        out.mode = SettingsOpenReport::Mode::NotSaving;
        out.reason = reason;
    }
    if (report) *report = out;
    return store;
}

}  // namespace platform
