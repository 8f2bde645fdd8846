#pragma once

#include <span>
#include <string_view>

namespace tsubahaki::server::store {

// One step of the schema, as a file src/server/store/migrations/<engine>/NNNN_name.sql holds it:
// the build embeds the files in the program, numbered from 1 without gaps, so every instance
// knows the whole history of the schema it expects.
struct Migration {
    int version = 0;
    std::string_view name;
    std::string_view sql;
};

// The version a database has once every migration given is applied.
int latestVersion(std::span<const Migration> migrations);

// The migration that comes next on a database at version `current`, or nothing when it is up to
// date. A database newer than the program (written by a later release) is refused with
// StoreError: this program would misread its tables.
const Migration* nextMigration(std::span<const Migration> migrations, int current);

}  // namespace tsubahaki::server::store
