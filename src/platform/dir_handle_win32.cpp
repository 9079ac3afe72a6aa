#include "platform/dir_handle.h"

#include "platform/windows_api.h"

namespace platform {

namespace {

// Windows names files by path only (the ANSI calls take no folder handle), so a folder handle
// here keeps the folder open without FILE_SHARE_DELETE: while it is held the folder cannot be
// renamed, removed or replaced by a junction, and a path through it keeps naming it. Every name
// inside is still checked for reparse points before it is used.

bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("\\/:") == std::string::npos;
}

FileIdentity identityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == 0)
        return {};
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                            info.nFileIndexLow};
}

HANDLE openNoReparse(const std::string& path, DWORD access, DWORD share, DWORD flags)
{
    return ::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                         flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool attributesOf(const std::string& path, DWORD& attributes)
{
    attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES;
}

class Win32DirHandle final : public DirHandle
{
public:
    Win32DirHandle(std::string path, HANDLE handle, FileIdentity identity)
        : m_path(std::move(path)), m_handle(handle), m_identity(identity)
    {
    }
    ~Win32DirHandle() override { ::CloseHandle(m_handle); }
    Win32DirHandle(const Win32DirHandle&) = delete;
    Win32DirHandle& operator=(const Win32DirHandle&) = delete;

    FileIdentity identity() const override { return m_identity; }

    bool enumerate(const std::function<bool(const DirEntry&)>& onEntry) override
    {
        return enumerateDirectory(m_path, onEntry);
    }

    std::unique_ptr<DirHandle> openSubfolder(const std::string& name) override
    {
        return isPlainName(name) ? open(child(name)) : nullptr;
    }

    bool status(const std::string& name, EntryStatus& out) override
    {
        DWORD attributes = 0;
        if (!isPlainName(name) || !attributesOf(child(name), attributes))
            return false;
        if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0)
            out.kind = DirEntry::Kind::Other;
        else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            out.kind = DirEntry::Kind::Directory;
        else
            out.kind = DirEntry::Kind::RegularFile;
        out.identity = {};
        const HANDLE handle =
            openNoReparse(child(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          FILE_FLAG_BACKUP_SEMANTICS);
        if (handle != INVALID_HANDLE_VALUE) {
            out.identity = identityOf(handle);
            ::CloseHandle(handle);
        }
        return true;
    }

    std::int64_t fileLength(const std::string& name) override
    {
        return isPlainName(name) ? regularFileLength(child(name)) : -1;
    }

    std::unique_ptr<OverwriteHandle> openFile(const std::string& name, const FileIdentity& expected,
                                              OpenPurpose purpose,
                                              const std::string& displayPath) override
    {
        EntryStatus st;
        if (!status(name, st) || st.kind != DirEntry::Kind::RegularFile)
            return nullptr;
        if (expected.known() && st.identity != expected)
            return nullptr;
        if (purpose == OpenPurpose::Overwrite) {
            ::SetFileAttributesA(child(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            return openForOverwrite(child(name));
        }
        return std::make_unique<InspectHandle>(displayPath, regularFileLength(child(name)));
    }

    bool rename(const std::string& oldName, const std::string& newName) override
    {
        return isPlainName(oldName) && isPlainName(newName) &&
               renameNoReplace(child(oldName), child(newName));
    }

    bool removeFile(const std::string& name) override
    {
        return isPlainName(name) && platform::removeFile(child(name));
    }

    bool removeSubfolder(const std::string& name) override
    {
        return isPlainName(name) && removeEmptyDirectory(child(name));
    }

    static std::unique_ptr<DirHandle> open(const std::string& path)
    {
        DWORD attributes = 0;
        if (!attributesOf(path, attributes))
            return nullptr;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // Tells lastErrorWasLink why.
            ::SetLastError(ERROR_CANT_RESOLVE_FILENAME);
            return nullptr;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ::SetLastError(ERROR_DIRECTORY);
            return nullptr;
        }
        const HANDLE handle =
            openNoReparse(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          FILE_FLAG_BACKUP_SEMANTICS);
        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(handle, &info) == 0 ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            ::CloseHandle(handle);
            return nullptr;
        }
        return std::make_unique<Win32DirHandle>(path, handle, identityOf(handle));
    }

private:
    // Analyze mode needs only the length.
    class InspectHandle final : public OverwriteHandle
    {
    public:
        InspectHandle(std::string path, std::int64_t length)
            : OverwriteHandle(std::move(path)), m_length(length)
        {
        }
        std::int64_t length() const override { return m_length; }

    protected:
        bool writeBlock(std::int64_t, const void*, std::size_t) override { return false; }
        bool flushBlocks() override { return false; }

    private:
        std::int64_t m_length;
    };

    std::string child(const std::string& name) const
    {
        return m_path + (m_path.back() == '\\' ? "" : "\\") + name;
    }

    std::string m_path;
    HANDLE m_handle;
    FileIdentity m_identity;
};

} // namespace

std::unique_ptr<DirHandle> openDirectory(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::string folder = path;
    // "C:" alone names the current folder of drive C, not its root.
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    return Win32DirHandle::open(folder);
}

} // namespace platform
