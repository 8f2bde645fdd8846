/*
 * Hands a PostgresSession and the PostgreSQL migrations to SqlRunStore, whose constructor migrates
 * the schema before the store can be used.
 */
#include "server/store/postgres/postgres_run_store.h"

#include <memory>

#include "server/store/postgres/postgres_session.h"

namespace tsubahaki::server::store {

PostgresRunStore::PostgresRunStore(std::string url, std::optional<std::string> password)
    : SqlRunStore(std::make_unique<PostgresSession>(std::move(url), std::move(password)), postgresMigrations()) {}

}  // namespace tsubahaki::server::store
