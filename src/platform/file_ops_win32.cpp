#include "platform/file_ops.h"

#include "platform/windows_api.h"

#include <aclapi.h>
#include <bcrypt.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The most one WriteFile or ReadFile call is asked to move; larger requests are split.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// Closes a handle when it goes out of scope.
class Handle
{
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // Gives the handle up without closing it.
    HANDLE release()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    // Closes now and tells whether the close reported an error.
    bool close()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || handle == nullptr || ::CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

bool attributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return !path.empty() && ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

std::int64_t sizeOf(const WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                     data.nFileSizeLow);
}

// A plain file: no folder, no reparse point (symbolic link, junction, mount point), no device.
bool isPlainFile(DWORD attributes)
{
    return (attributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The same test on an open handle: a file on a disk whose own attributes say it is plain.
bool handleIsPlainFile(HANDLE handle)
{
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(handle, &info) != 0 && isPlainFile(info.dwFileAttributes);
}

// Opens an existing plain file for writing. A reparse point is opened as itself rather than
// followed, so that it is seen and refused; anything that is not a plain file on a disk is
// closed again and gives an invalid handle.
HANDLE openPlainForWrite(const std::string& path)
{
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    const HANDLE handle =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    if (!handleIsPlainFile(handle)) {
        ::CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

HANDLE openPlainForRead(const std::string& path)
{
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// Writes every byte at offset; the OVERLAPPED structure carries the position, so the handle's
// own file pointer plays no part.
bool writeAll(HANDLE handle, std::int64_t offset, const void* data, std::size_t size)
{
    if (offset < 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const auto chunk = static_cast<DWORD>(std::min(size, kMaxTransfer));
        OVERLAPPED at{};
        const auto position = static_cast<std::uint64_t>(offset);
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD written = 0;
        if (::WriteFile(handle, bytes, chunk, &written, &at) == 0 || written == 0)
            return false;
        bytes += written;
        size -= written;
        offset += static_cast<std::int64_t>(written);
    }
    return true;
}

class Win32OverwriteHandle final : public OverwriteHandle
{
public:
    Win32OverwriteHandle(std::string path, HANDLE handle, std::int64_t length)
        : OverwriteHandle(std::move(path)), m_handle(handle), m_length(length)
    {
    }

    std::int64_t length() const override { return m_length; }

    bool truncateToZero() override
    {
        LARGE_INTEGER start{};
        if (::SetFilePointerEx(m_handle.get(), start, nullptr, FILE_BEGIN) == 0 ||
            ::SetEndOfFile(m_handle.get()) == 0)
            return false;
        m_length = 0;
        return ::FlushFileBuffers(m_handle.get()) != 0;
    }

protected:
    bool writeBlock(std::int64_t offset, const void* data, std::size_t size) override
    {
        return writeAll(m_handle.get(), offset, data, size);
    }

    bool flushBlocks() override { return ::FlushFileBuffers(m_handle.get()) != 0; }

private:
    Handle m_handle;
    std::int64_t m_length;
};

// Saving writes a finished copy named <name>.tmp-XXXXXX beside the file and moves it over the
// file; a save that was cut off leaves one behind, and the next save of that file removes it.
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempRandomLength = 6;

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string temporaryNameFor(const std::string& path)
{
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[kTempRandomLength];
    systemRandomBytes(noise, sizeof noise);
    std::string temp = path + std::string(kTempInfix);
    for (const unsigned char byte : noise)
        temp += kChars[byte % (sizeof kChars - 1)];
    return temp;
}

bool isTemporaryNameOf(std::string_view entry, const std::string& name)
{
    const std::string prefix = name + std::string(kTempInfix);
    if (entry.size() != prefix.size() + kTempRandomLength ||
        entry.substr(0, prefix.size()) != prefix)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       isLetterOrDigit);
}

// True when the file's owner is the user this process runs as.
bool ownedByThisUser(const std::string& path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    bool same = false;
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) != 0) {
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0) {
            const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
            same = owner != nullptr && ::EqualSid(owner, user->User.Sid) != 0;
        }
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return same;
}

// Removes the copies an interrupted save of path left beside it: plain files of this user named
// exactly <name>.tmp-XXXXXX. Anything else, a link or another user's file included, stays.
void removeStaleTemporaries(const std::string& path)
{
    const auto separator = path.find_last_of("\\/");
    const std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
    const std::string name = path.substr(folder.size());
    WIN32_FIND_DATAA entry{};
    const HANDLE find = ::FindFirstFileA((path + std::string(kTempInfix) + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!isTemporaryNameOf(entry.cFileName, name) || !isPlainFile(entry.dwFileAttributes))
            continue;
        const std::string stale = folder + entry.cFileName;
        if (ownedByThisUser(stale))
            ::DeleteFileA(stale.c_str());
    } while (::FindNextFileA(find, &entry) != 0);
    ::FindClose(find);
}

} // namespace

char pathSeparator()
{
    return '\\';
}

bool fileNamesIgnoreCase()
{
    return true;
}

std::int64_t regularFileLength(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributesOf(path, data) || !isPlainFile(data.dwFileAttributes))
        return -1;
    return sizeOf(data);
}

bool isRegularFile(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return attributesOf(path, data) && isPlainFile(data.dwFileAttributes);
}

bool isDirectory(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return attributesOf(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool pathExists(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return attributesOf(path, data);
}

bool setNormalAttributes(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributesOf(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;
    return ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool renameNoReplace(const std::string& oldPath, const std::string& newPath)
{
    if (oldPath.empty() || newPath.empty())
        return false;
    // Without MOVEFILE_REPLACE_EXISTING an existing target makes the call fail.
    return ::MoveFileExA(oldPath.c_str(), newPath.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool removeFile(const std::string& path)
{
    return !path.empty() && ::DeleteFileA(path.c_str()) != 0;
}

bool removeEmptyDirectory(const std::string& path)
{
    // RemoveDirectoryA would also drop a junction whose target still holds files; a link is not
    // an empty folder, so it is refused as on other systems.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributesOf(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;
    return ::RemoveDirectoryA(path.c_str()) != 0;
}

bool truncateToZero(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributesOf(path, data) || !isPlainFile(data.dwFileAttributes))
        return false;
    // Truncation of a hidden or system file must name those attributes, or the open is refused.
    const DWORD keep = data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    Handle handle(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, TRUNCATE_EXISTING,
                      (keep != 0 ? keep : FILE_ATTRIBUTE_NORMAL) | FILE_FLAG_WRITE_THROUGH |
                          FILE_FLAG_NO_BUFFERING | FILE_FLAG_OPEN_REPARSE_POINT,
                      nullptr));
    if (!handle.valid())
        return false;
    const bool flushed = ::FlushFileBuffers(handle.get()) != 0;
    return handle.close() && flushed;
}

bool canOpenForReading(const std::string& path)
{
    Handle handle(openPlainForRead(path));
    return handle.valid();
}

bool readWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    Handle handle(openPlainForRead(path));
    if (!handle.valid())
        return false;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle.get(), &size) == 0 || size.QuadPart <= 0)
        return false;
    std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        const auto chunk = static_cast<DWORD>(std::min(data.size() - done, kMaxTransfer));
        DWORD read = 0;
        if (::ReadFile(handle.get(), data.data() + done, chunk, &read, nullptr) == 0 || read == 0)
            break;
        done += read;
    }
    data.resize(done);
    out = std::move(data);
    return !out.empty();
}

bool replaceFileContents(const std::string& path, const std::string& data)
{
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return false;
    // A hidden or system file stays so; anything but a plain file is not replaced.
    DWORD keep = 0;
    WIN32_FILE_ATTRIBUTE_DATA existing{};
    if (attributesOf(path, existing)) {
        if (!isPlainFile(existing.dwFileAttributes))
            return false;
        keep = existing.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }

    removeStaleTemporaries(path);
    const std::string temp = temporaryNameFor(path);
    Handle handle(::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                keep != 0 ? keep : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid())
        return false;
    bool ok = writeAll(handle.get(), 0, data.data(), data.size()) &&
              ::FlushFileBuffers(handle.get()) != 0;
    ok = handle.close() && ok;
    if (ok)
        ok = ::MoveFileExA(temp.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        ::SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

std::string lastErrorText()
{
    const DWORD code = ::GetLastError();
    char text[256] = {};
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, text, sizeof text, nullptr);
    // The system's text ends with a line break and often a full stop.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == '.' || text[length - 1] == ' '))
        --length;
    return length > 0 ? std::string(text, length) : "Error " + std::to_string(code);
}

void clearLastError()
{
    ::SetLastError(ERROR_SUCCESS);
}

bool hasLastError()
{
    return ::GetLastError() != ERROR_SUCCESS;
}

bool lastErrorWasLink()
{
    return ::GetLastError() == ERROR_CANT_RESOLVE_FILENAME;
}

void systemRandomBytes(void* buffer, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const auto chunk = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 20));
        if (!BCRYPT_SUCCESS(
                ::BCryptGenRandom(nullptr, bytes, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            // No system generator at all: the library's own source.
            std::random_device device;
            for (std::size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<unsigned char>(device());
            return;
        }
        bytes += chunk;
        size -= chunk;
    }
}

std::unique_ptr<OverwriteHandle> openForOverwrite(const std::string& path)
{
    Handle handle(openPlainForWrite(path));
    if (!handle.valid())
        return nullptr;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle.get(), &size) == 0)
        return nullptr;
    auto result = std::make_unique<Win32OverwriteHandle>(path, handle.get(), size.QuadPart);
    handle.release(); // now owned by result
    return result;
}

} // namespace platform
