#pragma once

#include <optional>
#include <string>

#include "server/store/postgres/postgres_connection.h"
#include "server/store/postgres/postgres_result.h"
#include "server/store/sql_session.h"

namespace tsubahaki::server::store {

// The store's session on a PostgreSQL server. A connection lost (the server restarted, a
// network cut) fails the call it happens in with StoreError, since what that call did is not
// known to have committed; the next call outside a transaction connects again.
class PostgresSession : public SqlSession {
public:
    PostgresSession(std::string url, std::optional<std::string> password)
        : connection_(std::move(url), std::move(password)) {}

    void begin(bool writes) override;
    void commit() override;
    void rollback() noexcept override;
    std::unique_ptr<SqlRows> query(std::string_view sql, std::span<const SqlValue> parameters) override;
    std::int64_t execute(std::string_view sql, std::span<const SqlValue> parameters) override;
    void executeScript(std::string_view script) override;
    void lockForMigration() override;

private:
    PostgresResult run(std::string_view sql, std::span<const SqlValue> parameters);

    PostgresConnection connection_;
    bool inTransaction_ = false;
};

}  // namespace tsubahaki::server::store
