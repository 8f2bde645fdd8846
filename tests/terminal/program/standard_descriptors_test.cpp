#include "terminal/program/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace tsubahaki::terminal::program {
namespace {

bool isDevNull(int fd) {
    struct stat found{};
    struct stat null{};
    return ::fstat(fd, &found) == 0 && ::stat("/dev/null", &null) == 0 && found.st_rdev == null.st_rdev &&
           S_ISCHR(found.st_mode);
}

// In a child, since the descriptors are the process's own: closes those in `closed`, makes sure
// of the three, and tells by its status whether each closed one is /dev/null now, the open ones
// untouched, and a file opened afterwards above them.
int childStatus(std::initializer_list<int> closed) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int kept = ::open("/dev/zero", O_RDONLY);  // stands for whatever was open
        for (int fd = 0; fd <= 2; ++fd) {
            if (std::find(closed.begin(), closed.end(), fd) == closed.end()) ::dup2(kept, fd);
        }
        for (int fd : closed) ::close(fd);
        ::close(kept);
        if (!ensureStandardDescriptors()) _exit(10);
        for (int fd = 0; fd <= 2; ++fd) {
            const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
            if (wasClosed != isDevNull(fd)) _exit(20 + fd);
        }
        const int later = ::open("/dev/zero", O_RDONLY);
        _exit(later > 2 ? 0 : 30);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

TEST(StandardDescriptorsTest, ClosedStandardDescriptorsAreHeldByDevNullAndNoOthersAreTouched) {
    for (const auto& closed : {std::initializer_list<int>{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}}) {
        const int status = childStatus(closed);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closed: " << closed.size() << " status " << status;
    }
}

}  // namespace
}  // namespace tsubahaki::terminal::program
