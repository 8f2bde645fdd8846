#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tsubahaki::server::store {

enum class Engine { Sqlite, Postgres };

// Where the runs are kept, as --database names it: `sqlite:PATH` or a bare path for a SQLite
// file, `postgresql://...` (or `postgres://...`) for a PostgreSQL server, the URL passed to libpq
// as it is.
struct StoreUrl {
    Engine engine = Engine::Sqlite;
    std::string target;  // the SQLite file's path, or the PostgreSQL URL
};

// Nothing, with the reason, for an empty text or another scheme. The reason never repeats the
// text, which might carry a password.
std::optional<StoreUrl> parseStoreUrl(std::string_view url, std::string& error);

}  // namespace tsubahaki::server::store
