#include "terminal/program/group_right.h"

#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tsubahaki::terminal::program {
namespace {

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
// A group nobody is in, standing for the games group of a setgid install.
constexpr gid_t GAME_GROUP = 4242;

// Runs body in a forked child; its exit status, or -1 when it did not exit.
int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// What a setgid process of an unprivileged player found after giving up its group.
enum Drop { Dropped = 0, NotSetUp = 20, NotSetgid, Failed, StillHeld, Regained, Dumpable };

int dropAsASetgidPlayer() {
    // As exec of a setgid binary leaves it: real group the player's, effective and saved the game's.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(NOGROUP, GAME_GROUP, GAME_GROUP) != 0 ||
        ::setresuid(NOBODY, NOBODY, NOBODY) != 0) {
        return NotSetUp;
    }
    if (!holdsGroupRight()) return NotSetgid;
    std::string error;
    if (!dropGroupRightForGood(error)) return Failed;
    gid_t real = 0, effective = 0, saved = 0;
    if (::getresgid(&real, &effective, &saved) != 0 || real != NOGROUP || effective != NOGROUP || saved != NOGROUP) {
        return StillHeld;
    }
    if (holdsGroupRight()) return StillHeld;
    if (::setresgid(static_cast<gid_t>(-1), GAME_GROUP, static_cast<gid_t>(-1)) == 0 || ::setegid(GAME_GROUP) == 0) {
        return Regained;
    }
    if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) return Dumpable;
    return Dropped;
}

TEST(GroupRightTest, ASetgidPlayerGivesUpTheGroupForGoodAndCannotBeTraced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as a setgid binary leaves it";
    EXPECT_EQ(inChild(dropAsASetgidPlayer), Dropped);
}

TEST(GroupRightTest, AnOrdinaryInstallHasNothingToGiveUp) {
    const int status = inChild([] {
        if (holdsGroupRight()) return 10;
        const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        const gid_t before = ::getgid();
        std::string error;
        if (!dropGroupRightForGood(error) || !error.empty()) return 11;
        if (::getgid() != before || ::getegid() != before) return 12;
        return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == dumpable ? 0 : 13;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tsubahaki::terminal::program
