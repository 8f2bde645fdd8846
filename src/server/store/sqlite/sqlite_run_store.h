#pragma once

#include <span>
#include <string>

#include "server/store/migration.h"
#include "server/store/sql_run_store.h"

namespace tsubahaki::server::store {

// The schema's migrations for SQLite, embedded at build time from migrations/sqlite.
std::span<const Migration> sqliteMigrations();

// The runs in a SQLite file (created when missing), its schema brought up to date on opening.
class SqliteRunStore : public SqlRunStore {
public:
    explicit SqliteRunStore(const std::string& path);
};

}  // namespace tsubahaki::server::store
