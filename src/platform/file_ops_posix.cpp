#include "platform/file_ops.h"

#include "platform/posix_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using posix::Fd;
using posix::syncData;
using posix::writeAll;

bool lstatOf(const std::string& path, struct stat& st)
{
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Opens an existing regular file for writing without following a link and without blocking on
// a FIFO; anything else is closed again and gives -1.
int openRegularForWrite(const std::string& path)
{
    if (path.empty())
        return -1;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Regular files never block; clearing the flag keeps write semantics ordinary.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Saving replaces a file by renaming a finished copy over it. A settings file that is a link to
// a file elsewhere (a dotfiles folder) must stay a link, so the copy is made beside the file the
// link leads to and renamed over that one. The copies are named <name>.tmp-XXXXXX; a save that was
// cut off leaves one behind, and the next save of that file removes it.
constexpr const char* kTempInfix = ".tmp-";
constexpr std::size_t kTempRandomLength = 6;
// As many links as the kernel follows in one path (MAXSYMLINKS) before giving up on a loop.
constexpr int kMaxLinkHops = 40;

std::string folderPartOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string realPathOf(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string readLinkAt(const std::string& path)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The absolute path of the file a save of path replaces: path itself, or the end of the chain
// of links it starts. A chain that ends at nothing (a dangling link, or a new file) gives that
// name in its folder when the folder exists. "" when there is no such file to write.
std::string saveTarget(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return {};
            const auto slash = current.rfind('/');
            const std::string name =
                slash == std::string::npos ? current : current.substr(slash + 1);
            if (name.empty() || name == "." || name == "..")
                return {};
            const std::string folder = realPathOf(folderPartOf(current));
            if (folder.empty())
                return {};
            return folder == "/" ? "/" + name : folder + "/" + name;
        }
        if (!S_ISLNK(st.st_mode))
            return realPathOf(current);
        const std::string next = readLinkAt(current);
        if (next.empty())
            return {};
        // A relative link is read from the folder that holds it.
        current = next.front() == '/' ? next : folderPartOf(current) + "/" + next;
    }
    return {};
}

bool isTemporaryNameOf(const char* entry, const std::string& name)
{
    const std::string_view text(entry);
    const std::string prefix = name + kTempInfix;
    if (text.size() != prefix.size() + kTempRandomLength || !text.starts_with(prefix))
        return false;
    for (const char c : text.substr(prefix.size())) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

// Removes the copies an interrupted save of name left in the folder: regular files of this user
// named exactly <name>.tmp-XXXXXX. Anything else, a link or another user's file included, stays.
void removeStaleTemporaries(int dirFd, const std::string& name)
{
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    const uid_t self = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryNameOf(entry->d_name, name))
            continue;
        struct stat st
        {
        };
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == self)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

char pathSeparator()
{
    return '/';
}

bool fileNamesIgnoreCase()
{
    return false;
}

std::int64_t regularFileLength(const std::string& path)
{
    struct stat st
    {
    };
    if (!lstatOf(path, st) || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool isRegularFile(const std::string& path)
{
    struct stat st
    {
    };
    return lstatOf(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return lstatOf(path, st) && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path)
{
    struct stat st
    {
    };
    return lstatOf(path, st);
}

bool setNormalAttributes(const std::string& path)
{
    struct stat st
    {
    };
    if (!lstatOf(path, st) || S_ISLNK(st.st_mode))
        return false;
    if ((st.st_mode & S_IWUSR) != 0)
        return true;
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool renameNoReplace(const std::string& oldPath, const std::string& newPath)
{
    if (oldPath.empty() || newPath.empty())
        return false;
    if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link refuses an existing target too.
    if (::link(oldPath.c_str(), newPath.c_str()) != 0)
        return false;
    if (::unlink(oldPath.c_str()) != 0) {
        ::unlink(newPath.c_str());
        return false;
    }
    return true;
}

bool removeFile(const std::string& path)
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool removeEmptyDirectory(const std::string& path)
{
    return !path.empty() && ::rmdir(path.c_str()) == 0;
}

bool truncateToZero(const std::string& path)
{
    Fd fd(openRegularForWrite(path));
    if (!fd.valid())
        return false;
    if (::ftruncate(fd.get(), 0) != 0)
        return false;
    const bool synced = syncData(fd.get());
    return fd.close() && synced;
}

bool canOpenForReading(const std::string& path)
{
    if (path.empty())
        return false;
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return fd.valid();
}

bool readWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    if (path.empty())
        return false;
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid())
        return false;
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    std::string data(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    out = std::move(data);
    return !out.empty();
}

bool replaceFileContents(const std::string& path, const std::string& data)
{
    if (path.empty() || path.back() == '/')
        return false;
    const std::string target = saveTarget(path);
    if (target.empty())
        return false;
    // Keep the permissions of the file being replaced, or the usual ones for a new file.
    mode_t mode = 0644;
    struct stat st
    {
    };
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return false;
        mode = st.st_mode & 0777;
    }
    const auto slash = target.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash);
    const std::string name = target.substr(slash + 1);

    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        removeStaleTemporaries(dir.get(), name);

    std::string temp = target + kTempInfix + "XXXXXX";
    static_assert(kTempRandomLength == 6, "mkostemp fills exactly six characters");
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    ::fchmod(fd.get(), mode);
    bool ok = writeAll(fd.get(), 0, data.data(), data.size()) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (dir.valid())
        ::fsync(dir.get());
    return true;
}

std::string lastErrorText()
{
    const int code = errno;
    char text[256] = {};
    // The GNU strerror_r returns its text, which may or may not be the buffer.
    return ::strerror_r(code, text, sizeof text);
}

void clearLastError()
{
    errno = 0;
}

bool hasLastError()
{
    return errno != 0;
}

bool lastErrorWasLink()
{
    // What opening without following links gives for a link: ELOOP (openat2, O_NOFOLLOW), or
    // ENOTDIR for a link to a file where a folder was asked for.
    return errno == ELOOP || errno == ENOTDIR;
}

void systemRandomBytes(void* buffer, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::getrandom(bytes, size, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // No getrandom at all (very old kernels): the library's own source.
            std::random_device device;
            for (std::size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<unsigned char>(device());
            return;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

std::unique_ptr<OverwriteHandle> openForOverwrite(const std::string& path)
{
    const int raw = openRegularForWrite(path);
    if (raw < 0)
        return nullptr;
    struct stat st
    {
    };
    if (::fstat(raw, &st) != 0) {
        ::close(raw);
        return nullptr;
    }
    return std::make_unique<posix::FdOverwriteHandle>(path, Fd(raw),
                                                      static_cast<std::int64_t>(st.st_size));
}

} // namespace platform
