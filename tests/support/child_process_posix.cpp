/*
 * Forks a child to run a test body, optionally as user and group kOtherUserId, and hands back the
 * child's exit status.
 */
#include "support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

bool canSwitchUser(std::string& reason)
{
    if (::geteuid() == 0)
        return true;
    reason = "needs root to act as a second user";
    return false;
}

int runInChild(const std::function<int()>& body, bool asOtherUser)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (asOtherUser) {
            const gid_t group = kOtherUserId;
            // Groups and gid must change before setuid gives up root. Any failure exits 125
            // instead of running the body with root rights.
            if (::setgroups(1, &group) != 0 || ::setgid(kOtherUserId) != 0 ||
                ::setuid(kOtherUserId) != 0)
                ::_exit(125);
        }
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    // Only the low eight bits of body's result survive the child's exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testing_support
