#include "server/store/sqlite/sqlite_run_store.h"

#include <memory>

#include "server/store/sqlite/sqlite_session.h"

namespace tsubahaki::server::store {

SqliteRunStore::SqliteRunStore(const std::string& path)
    : SqlRunStore(std::make_unique<SqliteSession>(path), sqliteMigrations()) {}

}  // namespace tsubahaki::server::store
