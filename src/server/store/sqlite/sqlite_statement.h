#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/sql_session.h"
#include "server/store/sqlite/sqlite_connection.h"

struct sqlite3_stmt;

namespace tsubahaki::server::store {

// The one owner of a prepared statement: finalized exactly once, when it dies. Parameters are
// bound by their names $1, $2, ..., so a statement may use one twice or leave one out.
class SqliteStatement {
public:
    // The first statement of sql; rest (when given) gets the text after it.
    SqliteStatement(SqliteConnection& connection, std::string_view sql, std::string_view* rest = nullptr);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when the text held no statement (only blanks and comments).
    bool empty() const noexcept { return statement_ == nullptr; }
    void bind(std::span<const SqlValue> parameters);
    // True when a row is ready; false when the statement is done. UniqueViolation when it broke
    // a unique constraint, StoreError for any other failure.
    bool step();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::vector<std::uint8_t> bytes(int column) const;

private:
    void bindOne(int index, const SqlValue& value);

    SqliteConnection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace tsubahaki::server::store
