#pragma once

#include <optional>
#include <span>
#include <string>

#include "server/store/migration.h"
#include "server/store/sql_run_store.h"

namespace tsubahaki::server::store {

// The schema's migrations for PostgreSQL, embedded at build time from migrations/postgres.
std::span<const Migration> postgresMigrations();

// The runs in a PostgreSQL database, shared by every instance of the server that names it; its
// schema brought up to date on opening, one instance at a time. The password, when given, is
// the one a --database-password-file held; without it libpq looks in PGPASSWORD and PGPASSFILE.
class PostgresRunStore : public SqlRunStore {
public:
    PostgresRunStore(std::string url, std::optional<std::string> password);
};

}  // namespace tsubahaki::server::store
