#include "server/store/store_url.h"

namespace tsubahaki::server::store {

namespace {

constexpr std::string_view SQLITE_PREFIX = "sqlite:";

bool isPostgresUrl(std::string_view url) { return url.starts_with("postgresql://") || url.starts_with("postgres://"); }

}  // namespace

std::optional<StoreUrl> parseStoreUrl(std::string_view url, std::string& error) {
    if (isPostgresUrl(url)) return StoreUrl{Engine::Postgres, std::string(url)};
    if (url.starts_with(SQLITE_PREFIX))
        url.remove_prefix(SQLITE_PREFIX.size());
    else if (url.find("://") != std::string_view::npos) {
        error = "the database URL names an engine this server does not know (sqlite: or postgresql://)";
        return std::nullopt;
    }
    if (url.empty()) {
        error = "the database URL names no file";
        return std::nullopt;
    }
    return StoreUrl{Engine::Sqlite, std::string(url)};
}

}  // namespace tsubahaki::server::store
