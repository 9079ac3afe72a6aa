/*
 * Owns descriptors, writes and syncs whole buffers at fixed offsets, and lists an open folder. Fd
 * holds one descriptor, -1 meaning none: release hands it out without closing, reset closes it.
 * FdOverwriteHandle writes and syncs through writeAll and syncData, and refuses every change when
 * not writable. enumerateAndClose wraps the descriptor in a directory stream, and readEntries
 * passes each entry to the callback until the callback returns false.
 */
#include "platform/posix_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::posix {

Fd& Fd::operator=(Fd&& other) noexcept
{
    // On a self-move, reset would close the descriptor before release could take it, and the
    // descriptor would be lost.
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

int Fd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void Fd::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool Fd::close()
{
    const int fd = release();
    // The object holds -1 even when close fails; a held -1 counts as success.
    return fd < 0 || ::close(fd) == 0;
}

bool writeAll(int fd, std::int64_t offset, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Zero bytes written with no error would loop forever, so it is reported as EIO.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        // A short write continues where it stopped: 4096 bytes with 1000 written retries at offset
        // + 1000 with 3096 left.
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool syncData(int fd)
{
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

FdOverwriteHandle::FdOverwriteHandle(std::string path, Fd fd, std::int64_t length, bool writable)
    : OverwriteHandle(std::move(path)), m_fd(std::move(fd)), m_length(length), m_writable(writable)
{
}

bool FdOverwriteHandle::writeBlock(std::int64_t offset, const void* data, std::size_t size)
{
    return m_writable && writeAll(m_fd.get(), offset, data, size);
}

bool FdOverwriteHandle::flushBlocks()
{
    return m_writable && syncData(m_fd.get());
}

bool FdOverwriteHandle::truncateToZero()
{
    if (!m_writable || ::ftruncate(m_fd.get(), 0) != 0)
        return false;
    m_length = 0;
    return syncData(m_fd.get());
}

DirEntry::Kind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return DirEntry::Kind::RegularFile;
    if (S_ISDIR(mode))
        return DirEntry::Kind::Directory;
    return DirEntry::Kind::Other;
}

namespace {

bool readEntries(DIR* dir, int fd, const std::function<bool(const DirEntry&)>& onEntry)
{
    DirEntry entry;
    for (;;) {
        // readdir returns null both at the end and on error; only errno tells them apart.
        errno = 0;
        const dirent* raw = ::readdir(dir);
        if (raw == nullptr)
            return errno == 0;
        const char* name = raw->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        switch (raw->d_type) {
        case DT_REG:
            entry.kind = DirEntry::Kind::RegularFile;
            break;
        case DT_DIR:
            entry.kind = DirEntry::Kind::Directory;
            break;
        case DT_UNKNOWN: {
            // File systems that do not fill d_type.
            struct stat st
            {
            };
            // A link is classified as Other, not by its target; a failed stat ends the listing
            // with false.
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return false;
            entry.kind = kindOfMode(st.st_mode);
            break;
        }
        default:
            entry.kind = DirEntry::Kind::Other;
            break;
        }
        entry.name.assign(name);
        entry.hidden = name[0] == '.';
        entry.system = false;
        // A callback that stops early still counts as success.
        if (!onEntry(entry))
            return true;
    }
}

} // namespace

bool enumerateAndClose(int fd, const std::function<bool(const DirEntry&)>& onEntry)
{
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    const bool result = readEntries(dir, fd, onEntry);
    ::closedir(dir);
    return result;
}

} // namespace platform::posix
