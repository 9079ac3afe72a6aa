/*
 * On Windows the registry keys alone make up the menu. The path getters therefore return "", and
 * install and remove report success without touching any file; only runningProgramPath and
 * contextCommandLine do real work.
 */
#include "platform/registry_file_managers.h"

#include "platform/windows_api.h"

#include <vector>

namespace platform {

std::string runningProgramPath()
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::string contextCommandLine(const std::string& programPath)
{
    // The program's folder, "\", its name without the extension, ".exe"; quoted, and so is the
    // item Explorer puts in for %1.
    const auto slash = programPath.find_last_of("\\/");
    const std::string folder =
        slash == std::string::npos ? std::string() : programPath.substr(0, slash);
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    // Example: C:\Tools\orvane.com gives "C:\Tools\orvane.exe" "%1". A name without a dot just has
    // .exe appended.
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    return "\"" + folder + "\\" + name + ".exe\" \"%1\"";
}

std::string serviceMenuPath()
{
    return {};
}

std::string nautilusScriptPath(const std::string&)
{
    return {};
}

bool installFileManagerMenu(const std::string&, const std::string&)
{
    return true;
}

bool removeFileManagerMenu(const std::string&)
{
    return true;
}

} // namespace platform
