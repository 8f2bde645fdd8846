#include "support/postgres_cluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace tsubahaki::testing {

namespace {

const std::filesystem::path BINARIES = "/usr/lib/postgresql/15/bin";

// A port nobody listens on now, from the kernel: it names the cluster's socket file.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

std::string randomPassword() {
    std::random_device device;
    std::string password = "pw-";
    for (int i = 0; i < 24; ++i) password.push_back("abcdefghijklmnopqrstuvwxyz0123456789"[device() % 36]);
    return password;
}

// argv run as owner (through runuser) when one is given, in directory, with PGPASSWORD set for
// the client tools, never on their command line; its exit status.
int runAs(const std::string& owner, const std::vector<std::string>& argv, const std::filesystem::path& directory,
          const std::string& password) {
    std::vector<std::string> command;
    if (!owner.empty()) command = {"/usr/sbin/runuser", "-u", owner, "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        // What the tools say of their progress stays out of the test's output; their errors do not.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet < 0 || ::dup2(quiet, STDOUT_FILENO) < 0) ::_exit(126);
        ::setenv("PGPASSWORD", password.c_str(), 1);
        std::vector<char*> args;
        for (std::string& word : command) args.push_back(word.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool PostgresCluster::available() {
    return std::filesystem::exists(BINARIES / "initdb") && std::filesystem::exists(BINARIES / "pg_ctl");
}

PostgresCluster::PostgresCluster() : password_(randomPassword()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tsubahaki-pg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        failure_ = "no scratch directory";
        return;
    }
    directory_ = pattern;
    if (::geteuid() == 0) owner_ = "nobody";
    if (!initialise()) return;
    start();
}

PostgresCluster::~PostgresCluster() {
    if (running_) stop();
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

// The scratch directory is the owner's, so the server it runs may write there; the password is
// handed to initdb in a file only the owner reads.
bool PostgresCluster::initialise() {
    port_ = freePort();
    const std::filesystem::path passwordFile = directory_ / "password";
    std::ofstream(passwordFile) << password_ << '\n';
    std::filesystem::permissions(passwordFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (!owner_.empty()) {
        const passwd* entry = ::getpwnam(owner_.c_str());
        if (entry == nullptr || ::chown(directory_.c_str(), entry->pw_uid, entry->pw_gid) != 0 ||
            ::chown(passwordFile.c_str(), entry->pw_uid, entry->pw_gid) != 0) {
            failure_ = "cannot give the scratch directory to " + owner_;
            return false;
        }
    }
    if (!runTool("initdb", {"-D", (directory_ / "data").string(), "-U", user_, "--pwfile=" + passwordFile.string(),
                            "--auth=scram-sha-256", "-E", "UTF8", "--no-sync", "--no-instructions"})) {
        failure_ = "initdb failed (see " + directory_.string() + ")";
        return false;
    }
    return true;
}

bool PostgresCluster::runTool(const std::string& tool, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{(BINARIES / tool).string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runAs(owner_, argv, directory_, password_) == 0;
}

// Durability is PostgreSQL's own business, not the store's tests': fsync off keeps them quick.
bool PostgresCluster::start() {
    const std::string options =
        "-k " + directory_.string() + " -p " + std::to_string(port_) + " -c listen_addresses= -c fsync=off";
    running_ = runTool("pg_ctl", {"-D", (directory_ / "data").string(), "-l", (directory_ / "log").string(), "-w", "-t",
                                  "60", "-o", options, "start"});
    if (!running_) failure_ = "pg_ctl start failed (see " + (directory_ / "log").string() + ")";
    return running_;
}

bool PostgresCluster::stop() {
    const bool stopped = runTool("pg_ctl", {"-D", (directory_ / "data").string(), "-m", "fast", "-w", "stop"});
    running_ = running_ && !stopped;
    return stopped;
}

std::optional<std::string> PostgresCluster::createDatabase(const std::string& name) {
    if (!runTool("createdb", {"-h", directory_.string(), "-p", std::to_string(port_), "-U", user_, name})) {
        return std::nullopt;
    }
    return "postgresql://" + user_ + "@/" + name + "?host=" + directory_.string() + "&port=" + std::to_string(port_);
}

}  // namespace tsubahaki::testing
