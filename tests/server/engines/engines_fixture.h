#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/client/server_client.h"
#include "server/e2e/live_play.h"
#include "server/e2e/server_process.h"
#include "support/postgres_cluster.h"
#include "support/redis_server.h"
#include "support/scratch_directory.h"

namespace tsubahaki::testing {

// Whether condition came true before a limit that only tells a hang from an answer: it is asked
// again and again, however quick or slow the machine is.
inline bool eventually(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The real engines of a test's own: a PostgreSQL cluster with one database and a redis-server,
// both with passwords handed to the servers in files, and server instances on them, each with
// its own data and site folders, as instances on different machines would have.
class EnginesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PostgresCluster::available()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
        if (!RedisServer::available()) GTEST_SKIP() << "redis-server is not installed";
        cluster = std::make_unique<PostgresCluster>();
        ASSERT_EQ(cluster->failure(), "");
        redis = std::make_unique<RedisServer>();
        ASSERT_EQ(redis->failure(), "");
        const auto url = cluster->createDatabase("runs");
        ASSERT_TRUE(url) << cluster->failure();
        databaseUrl = *url;
        secret("database-password", cluster->password());
        secret("bus-password", redis->password());
    }

    // An instance named name on both engines; on the database alone without a bus.
    std::unique_ptr<ServerProcess> instance(const std::string& name, bool bus = true) {
        const auto dir = scratch.path() / name;
        std::filesystem::create_directories(dir / "site");
        std::ofstream(dir / "site" / "index.html") << "<!doctype html><title>tsubahaki</title>";
        std::vector<std::string> options{"--database", databaseUrl, "--database-password-file",
                                         (scratch.path() / "database-password").string()};
        if (bus)
            options.insert(options.end(),
                           {"--bus", redis->url(), "--bus-password-file", (scratch.path() / "bus-password").string()});
        return std::make_unique<ServerProcess>(dir, options);
    }

    static server::client::HttpAnswer get(const ServerProcess& server, const std::string& target) {
        return server::client::request(live_play::HOST, server.port(), "GET", target);
    }
    static boost::json::object getJson(const ServerProcess& server, const std::string& target) {
        return live_play::parsed(get(server, target).body);
    }
    static bool lists(const ServerProcess& server, const std::string& id) {
        return boost::json::serialize(getJson(server, "/api/live")).find(id) != std::string::npos;
    }

    ScratchDirectory scratch;
    std::unique_ptr<PostgresCluster> cluster;
    std::unique_ptr<RedisServer> redis;
    std::string databaseUrl;

private:
    void secret(const std::string& file, const std::string& text) {
        const auto path = scratch.path() / file;
        std::ofstream(path) << text << '\n';
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
};

}  // namespace tsubahaki::testing
