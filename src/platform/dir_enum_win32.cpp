#include "platform/dir_enum.h"

#include "platform/windows_api.h"

namespace platform {

namespace {

// Closes a find handle when it goes out of scope.
class FindHandle
{
public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    ~FindHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::FindClose(m_handle);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A reparse point (symbolic link, junction, mount point) is a link whatever it points to, and a
// device entry is no file: both are Other and never followed.
DirEntry::Kind kindOfAttributes(DWORD attributes)
{
    if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0)
        return DirEntry::Kind::Other;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return DirEntry::Kind::Directory;
    return DirEntry::Kind::RegularFile;
}

} // namespace

bool enumerateDirectory(const std::string& folder,
                        const std::function<bool(const DirEntry&)>& onEntry)
{
    std::string path = folder;
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    if (path.empty())
        return false;
    // "C:" alone names the current folder of drive C, not its root.
    if (path.size() == 2 && path[1] == ':')
        path += '\\';

    // The folder itself must be a real folder: FindFirstFileExA would list a junction's target.
    const DWORD folderAttributes = ::GetFileAttributesA(path.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES ||
        (folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (folderAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;

    const std::string pattern = path + (path.back() == '\\' ? "*" : "\\*");

    WIN32_FIND_DATAA data{};
    FindHandle find(::FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND; // an empty root has not even "."

    DirEntry entry;
    for (;;) {
        if (!isDotOrDotDot(data.cFileName)) {
            entry.name.assign(data.cFileName);
            entry.kind = kindOfAttributes(data.dwFileAttributes);
            entry.hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
            entry.system = (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
            if (!onEntry(entry))
                return true;
        }
        if (::FindNextFileA(find.get(), &data) == 0)
            return ::GetLastError() == ERROR_NO_MORE_FILES;
    }
}

} // namespace platform
