/*
 * Parses the URL and builds the store of the engine it names; a URL that does not parse becomes a
 * StoreError carrying the parser's message.
 */
#include "server/store/open/open_run_store.h"

#include "server/store/postgres/postgres_run_store.h"
#include "server/store/sqlite/sqlite_run_store.h"
#include "server/store/store_url.h"

namespace tsubahaki::server::store {

std::unique_ptr<RunStore> openRunStore(std::string_view url, const std::optional<std::string>& password) {
    std::string error;
    const std::optional<StoreUrl> parsed = parseStoreUrl(url, error);
    if (!parsed) throw StoreError(error);
    if (parsed->engine == Engine::Postgres) return std::make_unique<PostgresRunStore>(parsed->target, password);
    // PostgreSQL has returned above, so a password here belongs to a SQLite target.
    if (password) throw StoreError("a database password was given for a SQLite file, which has none");
    return std::make_unique<SqliteRunStore>(parsed->target);
}

}  // namespace tsubahaki::server::store
