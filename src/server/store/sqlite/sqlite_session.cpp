#include "server/store/sqlite/sqlite_session.h"

#include <sqlite3.h>

#include "server/store/sqlite/sqlite_statement.h"

namespace tsubahaki::server::store {

namespace {

class SqliteRows : public SqlRows {
public:
    SqliteRows(SqliteConnection& connection, std::string_view sql) : statement_(connection, sql) {}
    SqliteStatement& statement() { return statement_; }

    bool next() override { return statement_.step(); }
    bool isNull(int column) override { return statement_.isNull(column); }
    std::int64_t integer(int column) override { return statement_.integer(column); }
    bool boolean(int column) override { return statement_.integer(column) != 0; }
    std::string text(int column) override { return statement_.text(column); }
    std::vector<std::uint8_t> bytes(int column) override { return statement_.bytes(column); }

private:
    SqliteStatement statement_;
};

}  // namespace

void SqliteSession::begin(bool writes) { connection_.executeScript(writes ? "BEGIN IMMEDIATE" : "BEGIN"); }

void SqliteSession::commit() { connection_.executeScript("COMMIT"); }

void SqliteSession::rollback() noexcept {
    // After some failures (a full disk) SQLite has rolled back already; nothing is left to undo.
    if (sqlite3_get_autocommit(connection_.handle()) == 0)
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::unique_ptr<SqlRows> SqliteSession::query(std::string_view sql, std::span<const SqlValue> parameters) {
    auto rows = std::make_unique<SqliteRows>(connection_, sql);
    rows->statement().bind(parameters);
    return rows;
}

std::int64_t SqliteSession::execute(std::string_view sql, std::span<const SqlValue> parameters) {
    SqliteStatement statement(connection_, sql);
    statement.bind(parameters);
    while (statement.step()) {}
    return sqlite3_changes64(connection_.handle());
}

}  // namespace tsubahaki::server::store
