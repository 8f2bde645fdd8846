#include "support/redis_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace tsubahaki::testing {

namespace {

const std::filesystem::path BINARY = "/usr/bin/redis-server";
// How long a start may take before the test calls it a hang; it never says how fast it was.
constexpr auto START_LIMIT = std::chrono::seconds(30);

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
    std::string password = "rd-";
    for (int i = 0; i < 24; ++i) password.push_back("abcdefghijklmnopqrstuvwxyz0123456789"[device() % 36]);
    return password;
}

}  // namespace

bool RedisServer::available() { return std::filesystem::exists(BINARY); }

RedisServer::RedisServer() : password_(randomPassword()), port_(freePort()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tsubahaki-redis-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        failure_ = "no scratch directory";
        return;
    }
    directory_ = pattern;
    const auto config = directory_ / "redis.conf";
    std::ofstream(config) << "port " << port_ << "\nbind 127.0.0.1\ndir " << directory_.string()
                          << "\nsave \"\"\nappendonly no\nlogfile " << (directory_ / "log").string() << "\nrequirepass "
                          << password_ << "\n";
    std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    start();
}

RedisServer::~RedisServer() {
    stop();
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

bool RedisServer::start() {
    if (pid_ > 0) return true;
    pid_ = ::fork();
    if (pid_ < 0) return failure_ = "fork failed", false;
    if (pid_ == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet < 0 || ::dup2(quiet, STDOUT_FILENO) < 0) ::_exit(126);
        const std::string config = (directory_ / "redis.conf").string();
        ::execl(BINARY.c_str(), BINARY.c_str(), config.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
    while (!answers()) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
            failure_ = "redis-server did not start (see " + (directory_ / "log").string() + ")";
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    failure_.clear();
    return true;
}

bool RedisServer::stop() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    return true;
}

// Whether it takes connections on its port yet.
bool RedisServer::answers() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace tsubahaki::testing
