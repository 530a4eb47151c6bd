/*
 * Puts SQLite's C interface behind owning handles for connections, statements and transactions,
 * and adds the file handling a store needs: opening, copying into memory, removing linked journals
 * and setting a bad file aside. Most failures come back as SQLite result codes; moveAside answers
 * with an empty string. The file operations work by name, so removeLinkedJournals has to run
 * before open, and moveAside after the connection is closed.
 */
#include "platform/storage/sqlite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

namespace platform::sqlite {

namespace {

// `out` is replaced only on success, so a failed open leaves the caller's handle as it was.
int openWith(const std::string& name, int flags, Database& out) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    Database db(raw);  // closes a half-opened handle on failure as well
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db.get(), 1);
        out = std::move(db);
    }
    return rc;
}

/// `path` as a "file:" address: every byte but the plainest is %-escaped.
std::string fileUri(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    // The byte is unsigned so that the shift gives an index from 0 to 15: '?' is 0x3F and becomes
    // "%3F", which keeps it from starting the query part.
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

}  // namespace

int open(const std::string& path, Database& out) {
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, out);
}

int openReadOnly(const std::string& path, Database& out, bool immutable) {
    if (!immutable) return openWith(path, SQLITE_OPEN_READONLY, out);
    // immutable=1 makes SQLite skip locks and the write-ahead log, so commits still waiting in
    // "-wal" do not show.
    return openWith(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, out);
}

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string removeLinkedJournals(const std::string& path) {
    std::string removed;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string name = path + suffix;
        if (isLink(name) && ::unlink(name.c_str()) == 0)
            removed += (removed.empty() ? "" : ", ") + name;
    }
    return removed;
}

int snapshot(sqlite3* from, Database& out) {
    Database copy;
    int rc = openWith(":memory:", SQLITE_OPEN_READWRITE, copy);
    if (rc != SQLITE_OK) return rc;
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", from, "main");
    if (!backup) return sqlite3_errcode(copy.get());
    // -1 copies all pages in one call, and success is SQLITE_DONE. The backup is finished before
    // either code is looked at, so it is released on failure too.
    rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return rc;
    if (finished != SQLITE_OK) return finished;
    out = std::move(copy);
    return SQLITE_OK;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

namespace {
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}
}  // namespace

std::string moveAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        // rename would silently replace an earlier file, so a number is skipped if either name is
        // taken: with only ".corrupt-1-wal" present, n becomes 2.
        if (exists(aside) || exists(aside + "-wal")) continue;
        if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
        // A journal left beside the old file belongs to it; a fresh file must not replay it.
        std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        return aside;
    }
    return {};
}

// Extended codes carry the primary one in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT. The link
// code is compared whole, because other SQLITE_CANTOPEN failures do not mean a bad file.
bool isNotADatabase(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || rc == SQLITE_CANTOPEN_SYMLINK;
}

std::string lastError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "no database";
}

Statement::Statement(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    prepareResult_ = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    stmt_.reset(raw);
    if (prepareResult_ != SQLITE_OK) stmt_.reset();
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_.get(), index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    sqlite3_bind_double(stmt_.get(), index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the bytes, so the view may die before the step.
    sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    return *this;
}

// A statement that failed to prepare gives SQLITE_MISUSE, which is neither SQLITE_ROW nor
// SQLITE_DONE, so callers see a failure.
int Statement::step() {
    return stmt_ ? sqlite3_step(stmt_.get()) : SQLITE_MISUSE;
}

int Statement::run() {
    int rc = step();
    while (rc == SQLITE_ROW)
        rc = step();
    reset();
    return rc;
}

void Statement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

std::string Statement::columnText(int column) const {
    // The text is fetched before its length because sqlite3_column_text may convert the value and
    // change the byte count.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    const int bytes = sqlite3_column_bytes(stmt_.get(), column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

Transaction::Transaction(sqlite3* db) : db_(db) {
    // IMMEDIATE takes the write lock now, so a busy database shows in begun() and not halfway
    // through the changes.
    begun_ = exec(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
}

Transaction::~Transaction() {
    if (begun_ && !done_) exec(db_, "ROLLBACK");
}

int Transaction::commit() {
    if (!begun_) return SQLITE_MISUSE;
    const int rc = exec(db_, "COMMIT");
    // A failed COMMIT may leave the transaction open; the destructor then rolls it back.
    if (rc == SQLITE_OK || sqlite3_get_autocommit(db_)) done_ = true;
    return rc;
}

}  // namespace platform::sqlite
