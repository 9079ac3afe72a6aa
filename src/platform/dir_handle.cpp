/*
 * Helpers shared by both systems and built on openDirectory: reopening a listed folder only while
 * it is still the same folder, reading a folder's current identity, and splitting a path at its
 * last separator.
 */
#include "platform/dir_handle.h"

namespace platform {

std::unique_ptr<DirHandle> openListedDirectory(const std::string& path,
                                               const FileIdentity& expected)
{
    auto folder = openDirectory(path);
    // When the expected identity is unknown the check is skipped, and whatever folder is now at
    // path is accepted.
    if (folder && expected.known() && folder->identity() != expected)
        return nullptr;
    return folder;
}

FileIdentity directoryIdentity(const std::string& path)
{
    const auto folder = openDirectory(path);
    return folder ? folder->identity() : FileIdentity{};
}

bool splitParent(const std::string& path, std::string& folder, std::string& name)
{
    const char separator = pathSeparator();
    const auto last = path.rfind(separator);
    if (last == std::string::npos || last + 1 == path.size())
        return false;
    name = path.substr(last + 1);
    // The root keeps its separator ("/", "C:\"); any other folder loses it.
    const bool root = last == 0 || (last == 2 && path[1] == ':');
    folder = path.substr(0, root ? last + 1 : last);
    return true;
}

} // namespace platform
