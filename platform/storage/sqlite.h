#pragma once
// Thin RAII owners of SQLite handles, shared by the stored settings and the analytics queue.
// Every value reaches SQL through bound parameters; no statement text is built from data.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::sqlite {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
/// An open connection; closing happens when the owner goes.
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

/// Opens `path` read-write, creating it when missing (":memory:" is an in-memory database).
/// A symbolic link in place of the file is refused (SQLITE_CANTOPEN_SYMLINK), never followed.
/// Returns the SQLite result code; `out` holds the connection only on success.
int open(const std::string& path, Database& out);

/// Opens `path` for reading only, never creating it and never following a link. `immutable`
/// reads the main file alone, without the journal's shared memory: the way to read a store on a
/// folder where not even that can be created (its journal, if any, is then not seen).
int openReadOnly(const std::string& path, Database& out, bool immutable = false);

/// Whether `path` itself is a symbolic link.
bool isLink(const std::string& path);

/// Removes links in place of the journal files beside `path` ("-wal", "-shm", "-journal"),
/// which SQLite would otherwise follow; their targets stay untouched. Names what it removed.
std::string removeLinkedJournals(const std::string& path);

/// Copies every page of `from` into a fresh in-memory database; the SQLite result code.
int snapshot(sqlite3* from, Database& out);

/// Runs statements without results (pragmas, schema); the SQLite result code.
int exec(sqlite3* db, const char* sql);

/// Renames a damaged `path` (and its journal) to the first free `path.corrupt-<n>` and returns
/// that name; empty when it could not be moved. The connection to it must be closed.
std::string moveAside(const std::string& path);

/// Whether a result code means the file is not a (sound) database, or is a link: what a
/// move-aside is for. Anything else (full disk, permissions, locks, I/O) leaves the file alone.
bool isNotADatabase(int rc);

/// The text of the connection's last error, for log lines.
std::string lastError(sqlite3* db);

/// A prepared statement. `valid()` is false when preparing failed.
class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);

    bool valid() const { return stmt_ != nullptr; }
    /// The result code of preparing it.
    int prepareResult() const { return prepareResult_; }

    // Parameters count from 1, as in SQL ("?1").
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);

    /// One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    /// Steps to the end and resets; SQLITE_DONE on success.
    int run();
    /// Makes the statement ready for new bindings. Leaving it unreset would keep a read open.
    void reset();

    int columnType(int column) const { return sqlite3_column_type(stmt_.get(), column); }
    std::int64_t columnInt(int column) const { return sqlite3_column_int64(stmt_.get(), column); }
    double columnDouble(int column) const { return sqlite3_column_double(stmt_.get(), column); }
    std::string columnText(int column) const;

  private:
    struct Finalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
    int prepareResult_ = SQLITE_MISUSE;
};

/// Resets a statement when the scope ends, however it ends.
class ResetOnExit {
  public:
    explicit ResetOnExit(Statement& s) : stmt_(s) {}
    ~ResetOnExit() { stmt_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    Statement& stmt_;
};

/// A write transaction: BEGIN IMMEDIATE now, ROLLBACK unless `commit()` succeeded.
class Transaction {
  public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return begun_; }
    /// SQLITE_OK when the transaction is durable in the file.
    int commit();

  private:
    sqlite3* db_;
    bool begun_ = false;
    bool done_ = false;
};

}  // namespace platform::sqlite
