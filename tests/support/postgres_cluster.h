#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tsubahaki::testing {

// A PostgreSQL 15 cluster of a test's own: made with initdb in a scratch directory, listening only
// on a socket there (no TCP port shared with anything), with a password the test hands the
// store, and stopped and removed when it dies. Run as root, the cluster belongs to an
// unprivileged user, as PostgreSQL demands. Debian's binaries are looked for where the
// postgresql-15 package puts them; available() says whether they are there.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    static bool available();
    // Why the cluster did not start, "" when it runs.
    const std::string& failure() const { return failure_; }

    bool start();
    bool stop();
    // A new empty database on the cluster, and the URL naming it (without the password).
    std::optional<std::string> createDatabase(const std::string& name);
    const std::string& password() const { return password_; }
    const std::string& user() const { return user_; }

private:
    bool initialise();
    bool runTool(const std::string& tool, const std::vector<std::string>& arguments);

    std::filesystem::path directory_;
    std::string password_;
    std::string user_ = "tsubahaki";
    std::string owner_;  // the system user the cluster runs as, "" for the current one
    int port_ = 0;
    bool running_ = false;
    std::string failure_;
};

}  // namespace tsubahaki::testing
