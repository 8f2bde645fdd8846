/*
 * Gives up a group the process holds beyond its user's own, and tells whether one is in effect.
 * The steps go in a fixed order: read the three ids, set them, read them back, then turn off
 * dumping; the first that fails ends it with a line in error.
 */
#include "terminal/program/group_right.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tsubahaki::terminal::program {
namespace {

struct GroupIds {
    gid_t real = 0;
    gid_t effective = 0;
    gid_t saved = 0;
};

bool readGroupIds(GroupIds& ids) { return ::getresgid(&ids.real, &ids.effective, &ids.saved) == 0; }

bool onlyRealGroup(const GroupIds& ids) { return ids.effective == ids.real && ids.saved == ids.real; }

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// False once dropGroupRightForGood has succeeded, so a caller that needs to know must ask before.
bool holdsGroupRight() { return ::getegid() != ::getgid(); }

bool dropGroupRightForGood(std::string& error) {
    GroupIds held;
    if (!readGroupIds(held)) {
        error = systemError("cannot read the group ids");
        return false;
    }
    if (onlyRealGroup(held)) return true;
    // With real 1000, effective 1000 and saved 50, the message names 50, the id that differs.
    const std::string group = "the group " + std::to_string(held.effective == held.real ? held.saved : held.effective);
    if (::setresgid(held.real, held.real, held.real) != 0) {
        error = systemError("cannot give up " + group);
        return false;
    }
    GroupIds left;
    if (!readGroupIds(left) || !onlyRealGroup(left) || left.real != held.real) {
        error = group + " is still held after giving it up";
        return false;
    }
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        error = systemError("cannot keep the process from being traced");
        return false;
    }
    return true;
}

}  // namespace tsubahaki::terminal::program
