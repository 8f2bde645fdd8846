#include "server/store/sqlite/sqlite_statement.h"

#include <sqlite3.h>

#include <climits>
#include <type_traits>

namespace tsubahaki::server::store {

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql, std::string_view* rest)
    : connection_(connection) {
    if (sql.size() > INT_MAX) throw StoreError("a statement is too long for SQLite");
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &statement_, &tail) !=
        SQLITE_OK) {
        throw StoreError(connection.failure("preparing a statement"));
    }
    if (rest != nullptr) *rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bind(std::span<const SqlValue> parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string name = "$" + std::to_string(i + 1);
        const int index = sqlite3_bind_parameter_index(statement_, name.c_str());
        if (index != 0) bindOne(index, parameters[i]);
    }
}

void SqliteStatement::bindOne(int index, const SqlValue& value) {
    const int result = std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>)
                return sqlite3_bind_int64(statement_, index, v);
            else if constexpr (std::is_same_v<T, bool>)
                return sqlite3_bind_int(statement_, index, v ? 1 : 0);
            else if constexpr (std::is_same_v<T, std::string_view>)
                return sqlite3_bind_text64(statement_, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            else
                return sqlite3_bind_blob64(statement_, index, v.data(), v.size(), SQLITE_TRANSIENT);
        },
        value);
    if (result != SQLITE_OK) throw StoreError(connection_.failure("binding a value"));
}

bool SqliteStatement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    const std::string reason = connection_.failure("running a statement");
    if (sqlite3_extended_errcode(connection_.handle()) == SQLITE_CONSTRAINT_UNIQUE) throw UniqueViolation(reason);
    throw StoreError(reason);
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes), size);
}

std::vector<std::uint8_t> SqliteStatement::bytes(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data == nullptr ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(data, data + size);
}

}  // namespace tsubahaki::server::store
