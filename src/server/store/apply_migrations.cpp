#include "server/store/apply_migrations.h"

#include <array>
#include <cstdint>

namespace tsubahaki::server::store {

namespace {

constexpr std::string_view CREATE_VERSION_TABLE =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, name TEXT NOT NULL)";

int currentVersion(SqlSession& session) {
    auto rows = session.query("SELECT COALESCE(MAX(version), 0) FROM schema_version", {});
    return rows->next() ? static_cast<int>(rows->integer(0)) : 0;
}

// One migration, or none when the database is up to date; read under the lock, so an instance
// that waited for another sees what that one applied.
bool applyNext(SqlSession& session, std::span<const Migration> migrations) {
    SqlTransaction transaction(session, true);
    session.lockForMigration();
    session.executeScript(CREATE_VERSION_TABLE);
    const Migration* next = nextMigration(migrations, currentVersion(session));
    if (next != nullptr) {
        session.executeScript(next->sql);
        const std::array<SqlValue, 2> row{std::int64_t{next->version}, next->name};
        session.execute("INSERT INTO schema_version (version, name) VALUES ($1, $2)", row);
    }
    transaction.commit();
    return next != nullptr;
}

}  // namespace

int applyMigrations(SqlSession& session, std::span<const Migration> migrations) {
    int applied = 0;
    while (applyNext(session, migrations)) ++applied;
    return applied;
}

}  // namespace tsubahaki::server::store
