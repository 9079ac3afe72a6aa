#include "platform/dir_handle.h"

#include "platform/posix_io.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

using posix::Fd;
using posix::FdOverwriteHandle;
using posix::kindOfMode;

FileIdentity identityOf(const struct stat& st)
{
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

// A single name inside a folder: no separator, not "." or "..".
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

class PosixDirHandle final : public DirHandle
{
public:
    PosixDirHandle(Fd fd, FileIdentity identity) : m_fd(std::move(fd)), m_identity(identity) {}

    FileIdentity identity() const override { return m_identity; }

    bool enumerate(const std::function<bool(const DirEntry&)>& onEntry) override
    {
        // The stream gets a descriptor of its own, so that this handle stays usable afterwards.
        const int copy = ::openat(m_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return copy >= 0 && posix::enumerateAndClose(copy, onEntry);
    }

    std::unique_ptr<DirHandle> openSubfolder(const std::string& name) override
    {
        if (!isPlainName(name))
            return nullptr;
        return openBelow(m_fd.get(), name.c_str());
    }

    bool status(const std::string& name, EntryStatus& out) override
    {
        struct stat st
        {
        };
        if (!isPlainName(name) ||
            ::fstatat(m_fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        out.kind = kindOfMode(st.st_mode);
        out.identity = identityOf(st);
        return true;
    }

    std::int64_t fileLength(const std::string& name) override
    {
        struct stat st
        {
        };
        if (!isPlainName(name) ||
            ::fstatat(m_fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            return -1;
        return static_cast<std::int64_t>(st.st_size);
    }

    std::unique_ptr<OverwriteHandle> openFile(const std::string& name, const FileIdentity& expected,
                                              OpenPurpose purpose,
                                              const std::string& displayPath) override
    {
        if (!isPlainName(name))
            return nullptr;
        const bool overwrite = purpose == OpenPurpose::Overwrite;
        Fd fd = openRegular(name, overwrite);
        if (!fd.valid() && overwrite && errno == EACCES && makeOwnerWritable(name, expected))
            fd = openRegular(name, true);
        if (!fd.valid())
            return nullptr;
        struct stat st
        {
        };
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return nullptr;
        if (expected.known() && identityOf(st) != expected) {
            errno = ESTALE;
            return nullptr;
        }
        if (overwrite) {
            // Regular files never block; the flag only kept a FIFO swapped in from hanging us.
            const int flags = ::fcntl(fd.get(), F_GETFL);
            if (flags >= 0)
                ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
        }
        return std::make_unique<FdOverwriteHandle>(
            displayPath, std::move(fd), static_cast<std::int64_t>(st.st_size), overwrite);
    }

    bool rename(const std::string& oldName, const std::string& newName) override
    {
        if (!isPlainName(oldName) || !isPlainName(newName))
            return false;
        const int fd = m_fd.get();
        if (::renameat2(fd, oldName.c_str(), fd, newName.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // File systems without RENAME_NOREPLACE: a hard link refuses an existing name too.
        if (::linkat(fd, oldName.c_str(), fd, newName.c_str(), 0) != 0)
            return false;
        if (::unlinkat(fd, oldName.c_str(), 0) != 0) {
            ::unlinkat(fd, newName.c_str(), 0);
            return false;
        }
        return true;
    }

    bool removeFile(const std::string& name) override
    {
        return isPlainName(name) && ::unlinkat(m_fd.get(), name.c_str(), 0) == 0;
    }

    bool removeSubfolder(const std::string& name) override
    {
        return isPlainName(name) && ::unlinkat(m_fd.get(), name.c_str(), AT_REMOVEDIR) == 0;
    }

    // Opens a folder below dirFd by one name, never through a link. Folders we may search but
    // not list (execute permission only) are still opened, for the work by name inside them.
    static std::unique_ptr<DirHandle> openBelow(int dirFd, const char* name)
    {
        Fd fd(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid() && errno == EACCES)
            fd = Fd(::openat(dirFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return fromFd(std::move(fd));
    }

    static std::unique_ptr<DirHandle> fromFd(Fd fd)
    {
        struct stat st
        {
        };
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode))
            return nullptr;
        return std::make_unique<PosixDirHandle>(std::move(fd), identityOf(st));
    }

private:
    Fd openRegular(const std::string& name, bool forWriting) const
    {
        // O_NONBLOCK: a FIFO swapped in under the name must not hang the open.
        const int access = forWriting ? O_WRONLY | O_NONBLOCK : O_PATH;
        return Fd(::openat(m_fd.get(), name.c_str(), access | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    }

    // Adds owner write permission to the regular file called name, and only to it: the file is
    // pinned by an O_PATH descriptor and checked before its mode changes, so a name swapped for
    // a link in between never passes the change on to the link's target.
    bool makeOwnerWritable(const std::string& name, const FileIdentity& expected) const
    {
        Fd pinned(::openat(m_fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st
        {
        };
        if (!pinned.valid() || ::fstat(pinned.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        if (expected.known() && identityOf(st) != expected)
            return false;
        if ((st.st_mode & S_IWUSR) != 0) {
            errno = EACCES;
            return false;
        }
        // fchmod refuses O_PATH descriptors; the descriptor's own entry in /proc names the very
        // inode that was checked.
        const std::string self = "/proc/self/fd/" + std::to_string(pinned.get());
        return ::chmod(self.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
    }

    Fd m_fd;
    FileIdentity m_identity;
};

// The kernel's own refusal of links anywhere in the path, where it has openat2.
Fd openWithoutLinks(const std::string& path)
{
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd < 0 && errno == EACCES) {
        how.flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    }
    return Fd(static_cast<int>(fd));
}

// Without openat2: one component at a time, each opened relative to the one before without
// following a link.
std::unique_ptr<DirHandle> openByComponents(const std::string& path)
{
    Fd current(::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::size_t start = 0;
    while (current.valid() && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            errno = EXDEV;
            return nullptr;
        }
        current = Fd(
            ::openat(current.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!current.valid())
        return nullptr;
    // Reopened for reading where allowed, so that the folder can be listed.
    Fd readable(::openat(current.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return PosixDirHandle::fromFd(readable.valid() ? std::move(readable) : std::move(current));
}

} // namespace

std::unique_ptr<DirHandle> openDirectory(const std::string& path)
{
    if (path.empty())
        return nullptr;
    Fd fd = openWithoutLinks(path);
    if (fd.valid())
        return PosixDirHandle::fromFd(std::move(fd));
    // ENOSYS: an older kernel; EPERM: a sandbox that filters the call. Anything else is the
    // answer for the path itself.
    if (errno != ENOSYS && errno != EPERM)
        return nullptr;
    return openByComponents(path);
}

} // namespace platform
