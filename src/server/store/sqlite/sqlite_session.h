#pragma once

#include <string>

#include "server/store/sql_session.h"
#include "server/store/sqlite/sqlite_connection.h"

namespace tsubahaki::server::store {

// The store's session on a SQLite file.
class SqliteSession : public SqlSession {
public:
    explicit SqliteSession(const std::string& path) : connection_(path) {}

    void begin(bool writes) override;
    void commit() override;
    void rollback() noexcept override;
    std::unique_ptr<SqlRows> query(std::string_view sql, std::span<const SqlValue> parameters) override;
    std::int64_t execute(std::string_view sql, std::span<const SqlValue> parameters) override;
    void executeScript(std::string_view script) override { connection_.executeScript(script); }
    // A write transaction (BEGIN IMMEDIATE) holds the file's one write lock already.
    void lockForMigration() override {}

private:
    SqliteConnection connection_;
};

}  // namespace tsubahaki::server::store
