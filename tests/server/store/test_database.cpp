#include "server/store/test_database.h"

#include <unistd.h>

#include <array>
#include <filesystem>

#include "server/store/postgres/postgres_run_store.h"
#include "server/store/postgres/postgres_session.h"
#include "server/store/sqlite/sqlite_run_store.h"
#include "server/store/sqlite/sqlite_session.h"
#include "support/postgres_cluster.h"

namespace tsubahaki::testing {

using server::store::SqlRunStore;
using server::store::SqlSession;
using server::store::SqlValue;

namespace {

void insertVersion(SqlSession& session, int version) {
    const std::array<SqlValue, 1> values{std::int64_t{version}};
    session.execute("INSERT INTO schema_version (version, name) VALUES ($1, 'later')", values);
}

class SqliteDatabase : public TestDatabase {
public:
    SqliteDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tsubahaki-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
    }
    ~SqliteDatabase() override {
        std::error_code ignored;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }
    std::unique_ptr<SqlRunStore> open() override { return std::make_unique<server::store::SqliteRunStore>(path()); }
    void setSchemaVersion(int version) override {
        server::store::SqliteSession session(path());
        insertVersion(session, version);
    }

private:
    std::string path() const { return (directory_ / "runs.db").string(); }
    std::filesystem::path directory_;
};

class PostgresDatabase : public TestDatabase {
public:
    PostgresDatabase(std::string url, std::string password) : url_(std::move(url)), password_(std::move(password)) {}
    std::unique_ptr<SqlRunStore> open() override {
        return std::make_unique<server::store::PostgresRunStore>(url_, password_);
    }
    void setSchemaVersion(int version) override {
        server::store::PostgresSession session(url_, password_);
        insertVersion(session, version);
    }

private:
    std::string url_;
    std::string password_;
};

}  // namespace

std::unique_ptr<TestDatabase> sqliteDatabase() { return std::make_unique<SqliteDatabase>(); }

PostgresCluster& sharedPostgresCluster() {
    static PostgresCluster cluster;
    return cluster;
}

std::unique_ptr<TestDatabase> postgresDatabase(std::string& whyNot) {
    if (!PostgresCluster::available()) {
        whyNot = "PostgreSQL 15's initdb and pg_ctl are not installed (scripts/lib.sh installs postgresql-15)";
        return nullptr;
    }
    PostgresCluster& cluster = sharedPostgresCluster();
    if (!cluster.failure().empty()) {
        whyNot = cluster.failure();
        return nullptr;
    }
    static int databases = 0;
    const std::optional<std::string> url = cluster.createDatabase("runs" + std::to_string(++databases));
    if (!url) {
        whyNot = "createdb failed";
        return nullptr;
    }
    return std::make_unique<PostgresDatabase>(*url, cluster.password());
}

}  // namespace tsubahaki::testing
