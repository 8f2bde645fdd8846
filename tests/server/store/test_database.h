#pragma once

#include <memory>
#include <string>

#include "server/store/sql_run_store.h"

namespace tsubahaki::testing {

// A scratch database of one engine, empty until a store opens it.
class TestDatabase {
public:
    virtual ~TestDatabase() = default;
    // A store object on it, as an instance of the server opens one: a second call is a second
    // instance, or the same one after a restart.
    virtual std::unique_ptr<server::store::SqlRunStore> open() = 0;
    // Marks the schema as a later release left it.
    virtual void setSchemaVersion(int version) = 0;
};

// A SQLite file in a scratch directory of its own.
std::unique_ptr<TestDatabase> sqliteDatabase();
// A fresh database on this test program's PostgreSQL cluster (started on first use, stopped at
// exit); nothing, with the reason, when the cluster cannot run here.
std::unique_ptr<TestDatabase> postgresDatabase(std::string& whyNot);

class PostgresCluster;
// The cluster postgresDatabase() makes its databases on.
PostgresCluster& sharedPostgresCluster();

}  // namespace tsubahaki::testing
