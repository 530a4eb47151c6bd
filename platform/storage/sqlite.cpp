#include "platform/storage/sqlite.h"

#include <sys/stat.h>

#include <cstdio>

namespace platform::sqlite {

int open(const std::string& path, Database& out) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);  // closes a half-opened handle on failure as well
    if (rc == SQLITE_OK) out = std::move(db);
    return rc;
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
        if (exists(aside) || exists(aside + "-wal")) continue;
        if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
        // A journal left beside the old file belongs to it; a fresh file must not replay it.
        std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        return aside;
    }
    return {};
}

bool isNotADatabase(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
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
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    const int bytes = sqlite3_column_bytes(stmt_.get(), column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

Transaction::Transaction(sqlite3* db) : db_(db) {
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
