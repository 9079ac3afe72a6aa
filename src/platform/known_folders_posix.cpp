#include "platform/known_folders.h"

#include "platform/text.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace platform {

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return withoutTrailingSlashes(home);
    const struct passwd* account = ::getpwuid(::getuid());
    if (account && account->pw_dir && account->pw_dir[0] == '/')
        return withoutTrailingSlashes(account->pw_dir);
    return {};
}

// An XDG base directory: the variable when it holds an absolute path (relative ones are to be
// ignored), else home + "/" + fallback; "" without a home folder.
std::string baseDirectory(const char* variable, const char* fallback, const std::string& home)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return withoutTrailingSlashes(value);
    return home.empty() ? std::string() : joinPath(home, fallback);
}

// One value of user-dirs.dirs, which is shell syntax: "$HOME/Desktop" or "/abs/path", in double
// quotes, with \ escaping the next character. Anything else is not a folder: "".
std::string userDirValue(std::string_view raw, const std::string& home)
{
    std::string value;
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        raw = raw.substr(1, raw.size() - 2);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size())
                ++i;
            value += raw[i];
        }
    } else {
        value = raw;
    }
    constexpr std::string_view kHome = "$HOME";
    if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        if (home.empty())
            return {};
        value = home + value.substr(kHome.size());
    }
    if (value.empty() || value.front() != '/')
        return {};
    return withoutTrailingSlashes(value);
}

// XDG_<name>_DIR: the last assignment in user-dirs.dirs wins, as the shell reading it would;
// without one, the environment's; nullopt when neither has one. An assignment that names no
// folder, or names the home folder itself (user-dirs' "disabled"), gives "".
std::optional<std::string> userDirectory(const std::string& name, const std::string& home)
{
    const std::string variable = "XDG_" + name + "_DIR";
    const std::string file = baseDirectory("XDG_CONFIG_HOME", ".config", home) + "/user-dirs.dirs";
    std::optional<std::string> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::string_view text = std::string_view(line).substr(start);
        if (text.starts_with(variable) && text.size() > variable.size() &&
            text[variable.size()] == '=')
            found = userDirValue(text.substr(variable.size() + 1), home);
    }
    if (!found) {
        const char* value = std::getenv(variable.c_str());
        if (!value)
            return std::nullopt;
        found = userDirValue(value, home);
    }
    if (*found == home)
        found->clear();
    return found;
}

} // namespace

std::string shellFolderValue(const std::string& valueName)
{
    const std::string home = homeFolder();
    if (valueName == "Desktop") {
        // Without user-dirs the desktop is where the XDG default puts it.
        if (const auto desktop = userDirectory("DESKTOP", home))
            return *desktop;
        return home.empty() ? std::string() : home + "/Desktop";
    }
    if (valueName == "Personal")
        return userDirectory("DOCUMENTS", home).value_or("");
    if (valueName == "My Pictures")
        return userDirectory("PICTURES", home).value_or("");
    if (valueName == "Templates")
        return userDirectory("TEMPLATES", home).value_or("");
    if (valueName == "Local AppData")
        return baseDirectory("XDG_DATA_HOME", ".local/share", home);
    if (valueName == "Cache")
        return baseDirectory("XDG_CACHE_HOME", ".cache", home);
    if (valueName == "Startup") {
        const std::string config = baseDirectory("XDG_CONFIG_HOME", ".config", home);
        return config.empty() ? config : config + "/autostart";
    }
    if (valueName == "Programs") {
        const std::string data = baseDirectory("XDG_DATA_HOME", ".local/share", home);
        return data.empty() ? data : data + "/applications";
    }
    return {};
}

} // namespace platform
