#include "server/store/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include "server/store/run_store.h"
#include "server/store/sqlite/sqlite_statement.h"

namespace tsubahaki::server::store {

namespace {

// Long enough for another instance's largest write (a finish of a few kilobytes), short enough
// that a stuck database says so to the player within a few seconds.
constexpr int BUSY_TIMEOUT_MS = 5000;

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open the database " + path + ": " + reason);
    }
    try {
        if (sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS) != SQLITE_OK)
            throw StoreError(failure("setting the busy timeout"));
        setPragma("PRAGMA journal_mode = WAL", "wal");
        setPragma("PRAGMA synchronous = FULL", "");
        setPragma("PRAGMA foreign_keys = ON", "");
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

std::string SqliteConnection::failure(std::string_view doing) const {
    return std::string(doing) + ": " + sqlite3_errmsg(db_);
}

// A pragma that answers (journal_mode says the mode it is in) must answer what was asked: a
// database on a file system without shared memory stays in its old mode and says so.
void SqliteConnection::setPragma(std::string_view pragma, std::string_view expected) {
    SqliteStatement statement(*this, pragma);
    const bool answered = statement.step();
    if (!expected.empty() && (!answered || statement.text(0) != expected)) {
        throw StoreError("the database would not take " + std::string(pragma));
    }
}

void SqliteConnection::executeScript(std::string_view script) {
    while (!script.empty()) {
        SqliteStatement statement(*this, script, &script);
        if (statement.empty()) continue;
        while (statement.step()) {}
    }
}

}  // namespace tsubahaki::server::store
