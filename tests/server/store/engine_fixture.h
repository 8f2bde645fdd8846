#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/store/postgres/postgres_run_store.h"
#include "server/store/sqlite/sqlite_run_store.h"
#include "server/store/test_database.h"
#include "support/postgres_cluster.h"

namespace tsubahaki::testing {

// A test run against each engine by name: "sqlite" or "postgres". PostgreSQL is skipped only
// where its binaries are not installed; a cluster that is there and fails to start fails.
class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            database_ = sqliteDatabase();
            return;
        }
        std::string whyNot;
        database_ = postgresDatabase(whyNot);
        if (database_) return;
        if (!PostgresCluster::available()) GTEST_SKIP() << whyNot;
        FAIL() << whyNot;
    }

    TestDatabase& database() { return *database_; }
    // How many migrations the engine's schema has: what a new database gets.
    int migrationCount() const {
        return static_cast<int>(GetParam() == "sqlite" ? server::store::sqliteMigrations().size()
                                                       : server::store::postgresMigrations().size());
    }

private:
    std::unique_ptr<TestDatabase> database_;
};

}  // namespace tsubahaki::testing
