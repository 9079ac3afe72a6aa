/*
 * Keeps registry keys on POSIX as a tree of folders: each key is a folder under a base folder for
 * its root. Its default value is the file "@", and a named DWORD is the file "@<name>" holding
 * "dword:" followed by eight hex digits. keyParts splits a backslash-separated subKey into folder
 * names, and keyFolder joins them onto rootFolder. Every public function starts from keyFolder and
 * fails on "". LocalMachine is refused by createKey, setDefaultValue and deleteKey; of the
 * writers, only setDwordValue writes there.
 */
#include "platform/registry.h"

#include "platform/file_ops.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::registry {

namespace {

constexpr const char* kDefaultValueFile = "@";
constexpr const char* kDwordPrefix = "dword:";
constexpr mode_t kKeyMode = 0700;

std::string machineConfigBase()
{
    // The first entry of $XDG_CONFIG_DIRS, where administrators put system-wide settings.
    if (const char* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs && dirs[0] == '/') {
        const std::string all(dirs);
        // Example: /etc/xdg:/usr/etc gives /etc/xdg. A value that does not start with '/' is
        // ignored.
        return all.substr(0, all.find(':'));
    }
    return "/etc/xdg";
}

std::string rootFolder(Root root)
{
    if (root == Root::LocalMachine)
        return machineConfigBase() + "/orvane/registry/HKEY_LOCAL_MACHINE";
    // Without a user config folder, every key outside LocalMachine resolves to "" and fails.
    const std::string config = userConfigFolder();
    if (config.empty())
        return {};
    // Any root other than CurrentUser and LocalMachine shares the HKEY_CLASSES_ROOT folder.
    return config + (root == Root::CurrentUser ? "/registry/HKEY_CURRENT_USER"
                                               : "/registry/HKEY_CLASSES_ROOT");
}

// The parts of a key path, or nothing when one of them cannot name a folder of the hive.
std::optional<std::vector<std::string>> keyParts(const std::string& subKey)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = subKey.find('\\', start);
        // Example: "Software\Orvane" gives {"Software", "Orvane"}. A leading, trailing or doubled
        // backslash gives an empty part and rejects the whole key. A part starting with '@' is
        // rejected so that a key folder never takes the name of a value file.
        std::string part = subKey.substr(start, end == std::string::npos ? end : end - start);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.front() == '@')
            return std::nullopt;
        parts.push_back(std::move(part));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The key's folder, or "" when there is none for it.
std::string keyFolder(Root root, const std::string& subKey)
{
    std::string folder = rootFolder(root);
    const auto parts = keyParts(subKey);
    if (folder.empty() || !parts)
        return {};
    for (const std::string& part : *parts)
        folder += "/" + part;
    return folder;
}

bool isFolder(const std::string& path)
{
    struct stat st
    {
    };
    // Uses lstat, so a symlink to a folder does not count as a folder.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p with private folders; an existing folder (not a link) is fine.
bool makeFolders(const std::string& folder)
{
    if (isFolder(folder))
        return true;
    const auto slash = folder.rfind('/');
    // Parents are made first by recursion. The slash > 0 test stops at "/" itself.
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash)))
        return false;
    // EEXIST is accepted only when a real folder now stands there.
    return ::mkdir(folder.c_str(), kKeyMode) == 0 || (errno == EEXIST && isFolder(folder));
}

std::optional<std::string> readValueFile(const std::string& path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    std::string text;
    readWholeFile(path, text); // an empty file is an empty text
    return text;
}

} // namespace

bool createKey(Root root, const std::string& subKey)
{
    if (root == Root::LocalMachine)
        return false;
    const std::string folder = keyFolder(root, subKey);
    return !folder.empty() && makeFolders(folder);
}

bool setDefaultValue(Root root, const std::string& subKey, const std::string& text)
{
    if (!createKey(root, subKey))
        return false;
    return replaceFileContents(keyFolder(root, subKey) + "/" + kDefaultValueFile, text);
}

bool deleteKey(Root root, const std::string& subKey)
{
    const std::string folder = keyFolder(root, subKey);
    if (root == Root::LocalMachine || folder.empty() || !isFolder(folder))
        return false;
    std::vector<std::string> values;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    bool hasSubkeys = false;
    // Entries starting with '@' that are not folders are values. Everything else, a stray file
    // included, counts as a subkey and blocks the delete.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (name.front() == '@' && !isFolder(folder + "/" + name))
            values.push_back(name);
        else
            hasSubkeys = true;
    }
    ::closedir(dir);
    if (hasSubkeys)
        return false;
    // Unlink results are ignored; if any value is left behind, rmdir fails and the result is
    // false.
    for (const std::string& value : values)
        ::unlink((folder + "/" + value).c_str());
    return ::rmdir(folder.c_str()) == 0;
}

bool keyExists(Root root, const std::string& subKey)
{
    const std::string folder = keyFolder(root, subKey);
    // The folder must be readable and searchable for the key to count as existing.
    return !folder.empty() && isFolder(folder) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

std::optional<std::string> defaultValue(Root root, const std::string& subKey)
{
    const std::string folder = keyFolder(root, subKey);
    if (folder.empty())
        return std::nullopt;
    const auto text = readValueFile(folder + "/" + kDefaultValueFile);
    // A default file that starts with "dword:" is not text, so it reads as no default value.
    if (!text || text->starts_with(kDwordPrefix))
        return std::nullopt;
    return text;
}

std::optional<std::uint32_t> dwordValue(Root root, const std::string& subKey,
                                        const std::string& valueName)
{
    const std::string folder = keyFolder(root, subKey);
    if (folder.empty() || valueName.empty() || valueName.find('/') != std::string::npos)
        return std::nullopt;
    const auto text = readValueFile(folder + "/@" + valueName);
    const std::string prefix = kDwordPrefix;
    // Exactly 6 prefix characters plus 8 hex digits: 14 bytes.
    if (!text || text->size() != prefix.size() + 8 || !text->starts_with(prefix))
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = prefix.size(); i < text->size(); ++i) {
        const char c = (*text)[i];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Each digit shifts in 4 bits, and eight digits fill exactly 32 bits. Example:
        // "dword:0000002a" gives 42.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

bool setDwordValue(Root root, const std::string& subKey, const std::string& valueName,
                   std::uint32_t value)
{
    if (valueName.empty() || valueName.find('/') != std::string::npos)
        return false;
    if (root == Root::LocalMachine) {
        // Only an administrator sets the machine's policies; they may write the folder.
        const std::string folder = keyFolder(root, subKey);
        if (folder.empty() || !makeFolders(folder))
            return false;
    } else if (!createKey(root, subKey)) {
        return false;
    }
    char text[32];
    // The output is eight lowercase digits, which matches the length check in dwordValue. The 15
    // bytes needed fit easily in 32.
    std::snprintf(text, sizeof text, "%s%08x", kDwordPrefix, value);
    return replaceFileContents(keyFolder(root, subKey) + "/@" + valueName, text);
}

} // namespace platform::registry
