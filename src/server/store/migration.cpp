/*
 * Picks the next migration by comparing version numbers, relying on the list being in ascending
 * order.
 */
#include "server/store/migration.h"

#include <string>

#include "server/store/run_store.h"

namespace tsubahaki::server::store {

// The last entry is taken as the highest version, without a search.
int latestVersion(std::span<const Migration> migrations) { return migrations.empty() ? 0 : migrations.back().version; }

const Migration* nextMigration(std::span<const Migration> migrations, int current) {
    const int latest = latestVersion(migrations);
    if (current > latest) {
        throw StoreError("the database's schema is version " + std::to_string(current) +
                         ", newer than this program's " + std::to_string(latest) +
                         ": it was written by a later release, which it needs");
    }
    // The first larger version is the next one: at version 2 of 1, 2, 3, 4 this gives 3.
    for (const Migration& migration : migrations) {
        if (migration.version > current) return &migration;
    }
    return nullptr;
}

}  // namespace tsubahaki::server::store
