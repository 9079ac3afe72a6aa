#pragma once

// Descriptor handling shared by the Linux files of the platform layer (file_ops_posix.cpp,
// dir_enum_posix.cpp, dir_handle_posix.cpp). Not part of the layer's interface.

#include "platform/dir_enum.h"
#include "platform/file_ops.h"

#include <cstddef>
#include <cstdint>
#include <dirent.h>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace platform::posix {

// Owns a descriptor and closes it when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();
    void reset();
    // Closes now and tells whether the close reported an error.
    bool close();

private:
    int m_fd;
};

// A regular file open for overwriting (or, not writable, only for its length).
class FdOverwriteHandle final : public OverwriteHandle
{
public:
    FdOverwriteHandle(std::string path, Fd fd, std::int64_t length, bool writable = true);
    std::int64_t length() const override { return m_length; }
    bool truncateToZero() override;

protected:
    bool writeBlock(std::int64_t offset, const void* data, std::size_t size) override;
    bool flushBlocks() override;

private:
    Fd m_fd;
    std::int64_t m_length;
    bool m_writable;
};

// Writes size bytes at offset, retrying short and interrupted writes; false on any error.
bool writeAll(int fd, std::int64_t offset, const void* data, std::size_t size);

// Sends the file's data to the device, retrying when interrupted.
bool syncData(int fd);

DirEntry::Kind kindOfMode(mode_t mode);

// Delivers every entry of the open folder fd except "." and "..", as enumerateDirectory
// describes, and closes fd.
bool enumerateAndClose(int fd, const std::function<bool(const DirEntry&)>& onEntry);

} // namespace platform::posix
