#include "platform/system.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A base for the config folder: an absolute path that other users cannot write to. A base that
// does not exist yet is taken only when mustExist is false (the save makes it).
bool usableBase(const std::string& base, bool mustExist)
{
    if (base.empty() || base.front() != '/')
        return false;
    struct stat st
    {
    };
    if (::stat(base.c_str(), &st) != 0)
        return !mustExist;
    return S_ISDIR(st.st_mode) && !folderIsShared(base);
}

// The home folder the password database gives this user, or "" when it gives none.
std::string accountHome()
{
    const struct passwd* account = ::getpwuid(::getuid());
    return account && account->pw_dir ? std::string(account->pw_dir) : std::string();
}

} // namespace

std::string programFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Never a shared folder such as /tmp: a file there could be made by another user first. Without
// a folder of the user's own the answer is "", and callers keep nothing on disk.
std::string userConfigFolder()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && usableBase(xdg, false))
        return std::string(xdg) + "/orvane";
    if (const char* home = std::getenv("HOME"); home && usableBase(home, false))
        return std::string(home) + "/.config/orvane";
    // Services and "env -i" start without HOME; the account still has its home folder.
    if (const std::string home = accountHome(); usableBase(home, true))
        return home + "/.config/orvane";
    return {};
}

bool folderIsWritable(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool folderIsShared(const std::string& folder)
{
    struct stat st
    {
    };
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IWOTH) != 0;
}

std::string windowsDirectory()
{
    return {};
}

std::string systemDirectory()
{
    return {};
}

} // namespace platform
