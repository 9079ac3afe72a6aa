#include "platform/dir_enum.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes a directory stream when it goes out of scope.
class DirStream
{
public:
    explicit DirStream(DIR* dir) : m_dir(dir) {}
    ~DirStream()
    {
        if (m_dir != nullptr)
            ::closedir(m_dir);
    }
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;
    DIR* get() const { return m_dir; }

private:
    DIR* m_dir;
};

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

DirEntry::Kind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return DirEntry::Kind::RegularFile;
    if (S_ISDIR(mode))
        return DirEntry::Kind::Directory;
    return DirEntry::Kind::Other;
}

// The kind from the directory entry itself, or from lstat where the file system does not fill
// d_type. False when the entry cannot be inspected.
bool kindOf(int dirFd, const dirent& entry, DirEntry::Kind& kind)
{
    switch (entry.d_type) {
    case DT_REG:
        kind = DirEntry::Kind::RegularFile;
        return true;
    case DT_DIR:
        kind = DirEntry::Kind::Directory;
        return true;
    case DT_UNKNOWN:
        break;
    default:
        kind = DirEntry::Kind::Other;
        return true;
    }
    struct stat st
    {
    };
    if (::fstatat(dirFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    kind = kindOfMode(st.st_mode);
    return true;
}

} // namespace

bool enumerateDirectory(const std::string& folder,
                        const std::function<bool(const DirEntry&)>& onEntry)
{
    // A trailing slash would make open() follow a link at the last component.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return false;

    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DirStream dir(::fdopendir(fd));
    if (dir.get() == nullptr) {
        ::close(fd);
        return false;
    }

    DirEntry entry;
    for (;;) {
        errno = 0;
        const dirent* raw = ::readdir(dir.get());
        if (raw == nullptr)
            return errno == 0;
        if (isDotOrDotDot(raw->d_name))
            continue;
        if (!kindOf(fd, *raw, entry.kind))
            return false;
        entry.name.assign(raw->d_name);
        entry.hidden = raw->d_name[0] == '.';
        entry.system = false;
        if (!onEntry(entry))
            return true;
    }
}

} // namespace platform
