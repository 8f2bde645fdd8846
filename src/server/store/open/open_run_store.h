#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/run_store.h"

namespace tsubahaki::server::store {

// The store --database names (see store_url.h), opened and migrated: a SQLite file by default,
// or a PostgreSQL database shared by several instances. password is a --database-password-file's
// content for PostgreSQL (libpq's PGPASSWORD and PGPASSFILE otherwise); a SQLite file has none.
// StoreError, without the URL's text, when it cannot be opened.
std::unique_ptr<RunStore> openRunStore(std::string_view url, const std::optional<std::string>& password);

}  // namespace tsubahaki::server::store
