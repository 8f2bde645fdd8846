#pragma once

#include <span>

#include "server/store/migration.h"
#include "server/store/sql_session.h"

namespace tsubahaki::server::store {

// Brings the database up to the program's schema: each migration it lacks, in order, in a
// transaction of its own that also records it in schema_version, so a crash between two leaves
// a database at a known version. The number applied (0 when it was up to date); StoreError for
// a database newer than the program.
int applyMigrations(SqlSession& session, std::span<const Migration> migrations);

}  // namespace tsubahaki::server::store
