#include "platform/system.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace platform {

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

std::string userConfigFolder()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/orvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/orvane";
    return "/tmp/orvane";
}

bool folderIsWritable(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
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
