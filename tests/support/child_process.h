#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tsubahaki::testing {

// The wait status meaning the child did not end within its limit (it was killed then).
inline constexpr int CHILD_HUNG = -1;

// Runs body in a child, since signal handlers and the emergency record belong to the whole
// process; the child's wait status, or CHILD_HUNG when it has not ended within the limit, which
// only tells a hang from an end, never how fast it came.
inline int childStatus(const std::function<void()>& body, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return CHILD_HUNG;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

inline bool exitedWith(int status, int code) {
    return status != CHILD_HUNG && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

inline bool diedOf(int status, int sig) {
    return status != CHILD_HUNG && WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

}  // namespace tsubahaki::testing
