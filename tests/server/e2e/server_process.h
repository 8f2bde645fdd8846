#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tsubahaki::testing {

// The real server program, started on any free port with its data in dir, and stopped (SIGTERM)
// when the test is done with it.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& dir, std::vector<std::string> extra = {}) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            std::vector<std::string> words{TSUBAHAKI_SERVER_BINARY, "--port", "0", "--data", (dir / "data").string(),
                                           "--site", (dir / "site").string()};
            words.insert(words.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::FILE* first = ::fdopen(out[0], "r");
        char line[256] = {};
        if (!std::fgets(line, sizeof line, first)) throw std::runtime_error("the server printed no port");
        std::fclose(first);
        const std::string text = line;
        port_ = static_cast<std::uint16_t>(std::stoi(text.substr(text.rfind(' ') + 1)));
    }
    ~ServerProcess() { stop(SIGTERM); }
    std::uint16_t port() const { return port_; }
    // Ends the server with the signal; the exit status.
    int stop(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace tsubahaki::testing
