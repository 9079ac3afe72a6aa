#include "platform/system.h"

#include "platform/file_ops.h"

#include "platform/windows_api.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Calls fill(buffer, size) with a growing buffer until the answer fits; fill returns the length
// written, or the size it needs when the buffer was too small, or 0 on failure.
template <typename Fill> std::string fromSizedCall(Fill fill)
{
    std::string buffer(MAX_PATH, '\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        const UINT length = fill(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.assign(std::max<std::size_t>(length + 1, buffer.size() * 2), '\0');
    }
    return {};
}

// The folder part of a path, keeping the separator of a drive's root ("C:\").
std::string folderPart(const std::string& path)
{
    const auto separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return ".";
    if (separator == 0 || (separator == 2 && path[1] == ':'))
        return path.substr(0, separator + 1);
    return path.substr(0, separator);
}

} // namespace

std::string programFolder()
{
    // GetModuleFileNameA truncates without saying how much it needs; a full buffer means retry.
    const std::string module = fromSizedCall([](char* buffer, UINT size) -> UINT {
        const DWORD length = ::GetModuleFileNameA(nullptr, buffer, size);
        return length == size ? size : length;
    });
    return module.empty() ? std::string(".") : folderPart(module);
}

std::string userConfigFolder()
{
    if (const char* appData = std::getenv("APPDATA"); appData && *appData)
        return std::string(appData) + "\\Orvane";
    if (const char* profile = std::getenv("USERPROFILE"); profile && *profile)
        return std::string(profile) + "\\AppData\\Roaming\\Orvane";
    return {};
}

bool folderIsWritable(const std::string& folder)
{
    if (folder.empty())
        return false;
    // Folder attributes say nothing about the right to create files in it: try it.
    unsigned char noise[6];
    systemRandomBytes(noise, sizeof noise);
    std::string probe = folder;
    if (probe.back() != '\\' && probe.back() != '/')
        probe += '\\';
    probe += ".orvane-write-test-";
    for (unsigned char byte : noise)
        probe += static_cast<char>('a' + byte % 26);
    const HANDLE handle =
        ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}

bool folderIsShared(const std::string&)
{
    // Rights on Windows are access lists; a user's folders are not shared by default.
    return false;
}

std::string windowsDirectory()
{
    return fromSizedCall(
        [](char* buffer, UINT size) { return ::GetWindowsDirectoryA(buffer, size); });
}

std::string systemDirectory()
{
    return fromSizedCall(
        [](char* buffer, UINT size) { return ::GetSystemDirectoryA(buffer, size); });
}

} // namespace platform
