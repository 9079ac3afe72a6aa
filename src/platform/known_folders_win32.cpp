#include "platform/known_folders.h"

#include "platform/windows_api.h"

#include <vector>

namespace platform {

namespace {

constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// One string value under root\subKey, as stored (an expandable value is not expanded), or ""
// when the key or the value is missing. The size asked first counts the terminating zero.
std::string registryString(HKEY root, const char* subKey, const std::string& valueName)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    std::string value;
    DWORD size = 0;
    LONG result = ::RegQueryValueExA(key, valueName.c_str(), nullptr, nullptr, nullptr, &size);
    if ((result == ERROR_SUCCESS || result == ERROR_MORE_DATA) && size > 0) {
        std::vector<char> buffer(size + 1, '\0');
        DWORD type = 0;
        result = ::RegQueryValueExA(key, valueName.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(buffer.data()), &size);
        if (result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ))
            value.assign(buffer.data()); // up to the terminating zero
    }
    ::RegCloseKey(key);
    return value;
}

} // namespace

std::string shellFolderValue(const std::string& valueName)
{
    return registryString(HKEY_CURRENT_USER, kShellFoldersKey, valueName);
}

} // namespace platform
