/*
 * Runs the PostgreSQL store against a real cluster, which the tests stop and start to see how
 * calls fail and recover. Each test gets a database of its own in the shared cluster, and the
 * password is handed over separately from the URL. The other tests cover where a password may come
 * from and that failure texts do not give it away.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "server/store/engine_fixture.h"
#include "server/store/open/open_run_store.h"
#include "server/store/postgres/postgres_run_store.h"
#include "support/postgres_cluster.h"

namespace tsubahaki::testing {
namespace {

using server::store::PostgresRunStore;
using server::store::StoreError;

// A database URL of the shared cluster, without its password; skipped where PostgreSQL is
// not installed.
class PostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PostgresCluster::available()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
        // Static, because the fixture is built anew for each test: the counter yields alone1,
        // alone2 and so on, and no two tests meet in one database.
        static int databases = 0;
        const auto url = sharedPostgresCluster().createDatabase("alone" + std::to_string(++databases));
        ASSERT_TRUE(url) << sharedPostgresCluster().failure();
        url_ = *url;
    }
    PostgresCluster& cluster() { return sharedPostgresCluster(); }

    std::string url_;
};

// Gives the message of the StoreError the call throws, or an empty string when it succeeds.
// Exceptions of other types pass through and fail the test.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const StoreError& error) {
        return error.what();
    }
    return "";
}

TEST_F(PostgresTest, ACallWhileTheServerIsDownFailsAndTheNextOneReconnects) {
    PostgresRunStore store(url_, cluster().password());
    EXPECT_EQ(store.dailySeed("2024-05-01", 7), 7u);
    ASSERT_TRUE(cluster().stop());
    // The failure is kept and judged only after the server is up again, because other tests use
    // the same cluster.
    const std::string failure = failureOf([&] { store.dailySeed("2024-05-01", 8); });
    ASSERT_TRUE(cluster().start()) << cluster().failure();
    EXPECT_NE(failure, "");
    EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
    // The day's first seed wins: 7 was stored before the stop, so offering 9 still returns 7, and
    // the failed call's 8 left no trace. A new day then takes the 9.
    EXPECT_EQ(store.dailySeed("2024-05-01", 9), 7u);
    EXPECT_EQ(store.dailySeed("2024-05-02", 9), 9u);
}

TEST_F(PostgresTest, ACallWhileTheServerIsDownFailsEvenWhenTheConnectionIsNotYetKnownLost) {
    PostgresRunStore store(url_, cluster().password());
    ASSERT_TRUE(cluster().stop());
    // Two calls in a row, because the first may be what discovers the lost connection; the second
    // must fail as well instead of returning an empty list.
    const std::string first = failureOf([&] { store.openRuns(); });
    const std::string second = failureOf([&] { store.openRuns(); });
    ASSERT_TRUE(cluster().start()) << cluster().failure();
    EXPECT_NE(first, "");
    EXPECT_NE(second, "");
    EXPECT_TRUE(store.openRuns().empty());
}

TEST_F(PostgresTest, AWrongPasswordIsRefusedWithoutBeingRepeated) {
    const std::string wrong = "not-the-password-31337";
    const std::string failure = failureOf([&] { PostgresRunStore(url_, wrong); });
    EXPECT_NE(failure, "");
    EXPECT_EQ(failure.find(wrong), std::string::npos) << failure;
    EXPECT_EQ(failure.find(cluster().password()), std::string::npos) << failure;
}

TEST_F(PostgresTest, APasswordInTheUrlIsRefusedBeforeConnecting) {
    // Puts user and password in front of everything from the @ on, so the URL would be valid if
    // passwords were allowed in it.
    const std::string withPassword = "postgresql://tsubahaki:" + cluster().password() + url_.substr(url_.find('@'));
    const std::string failure = failureOf([&] { PostgresRunStore(withPassword, std::nullopt); });
    EXPECT_NE(failure.find("carries a password"), std::string::npos) << failure;
    EXPECT_EQ(failure.find(cluster().password()), std::string::npos) << failure;
}

TEST_F(PostgresTest, ThePasswordMayComeFromTheEnvironment) {
    // libpq reads PGPASSWORD when no password is given otherwise. It is unset again once the store
    // is open, so that later tests in this process do not pick it up.
    ASSERT_EQ(::setenv("PGPASSWORD", cluster().password().c_str(), 1), 0);
    const auto store = server::store::openRunStore(url_, std::nullopt);
    ::unsetenv("PGPASSWORD");
    EXPECT_TRUE(store->openRuns().empty());
}

}  // namespace
}  // namespace tsubahaki::testing
