/*
 * Frees the libpq result; PQclear accepts the null a move leaves.
 */
#include "server/store/postgres/postgres_result.h"

#include <libpq-fe.h>

namespace tsubahaki::server::store {

PostgresResult::~PostgresResult() { PQclear(result_); }

}  // namespace tsubahaki::server::store
