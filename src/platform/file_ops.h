#pragma once

// The file operations the core needs, one implementation per system (file_ops_posix.cpp,
// file_ops_win32.cpp). Paths are narrow strings in the system's encoding. Every operation
// reports failure through its result and never throws.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The separator between folder and name on this system ('/' or '\').
char pathSeparator();

// True where the file system treats names that differ only in case as one name.
bool fileNamesIgnoreCase();

// Length of a regular file in bytes, or -1 for anything else (missing, folder, link, device).
std::int64_t regularFileLength(const std::string& path);

// True for a regular file reached without following a link at the last component.
bool isRegularFile(const std::string& path);

// True for a folder (links to folders are not followed).
bool isDirectory(const std::string& path);

// True when anything at all is at path (a dangling link counts).
bool pathExists(const std::string& path);

// Makes a file writable and ordinary: clears read-only (and hidden/system where the system has
// them). Links are left alone. Returns whether it worked.
bool setNormalAttributes(const std::string& path);

// Renames in place; fails when newPath already exists instead of replacing it.
bool renameNoReplace(const std::string& oldPath, const std::string& newPath);

// Deletes a file (a link itself, never its target).
bool removeFile(const std::string& path);

// Removes a folder that is empty.
bool removeEmptyDirectory(const std::string& path);

// Cuts a regular file to zero length and flushes that to the device. Anything that is not a
// regular file reached without following a link is left untouched and gives false.
bool truncateToZero(const std::string& path);

// True when the file can be opened for reading now.
bool canOpenForReading(const std::string& path);

// Reads a whole existing file. False (and empty out) for a missing, empty or unreadable file.
bool readWholeFile(const std::string& path, std::string& out);

// Writes data to path so that a failure never leaves a damaged file: the bytes go to a
// temporary file in the same folder, are flushed, and the temporary file is renamed over path.
// Where path is a link (Linux), the file at the end of the link chain is replaced the same way in
// its own folder and the link stays. Temporaries are named path + ".tmp-" + six letters or digits;
// each save removes this user's leftovers of that pattern from an interrupted save.
bool replaceFileContents(const std::string& path, const std::string& data);

// The system's own words for why the last failed call failed ("Permission denied", "No space
// left on device"), read at once after the failure, before any other call can change it.
std::string lastErrorText();
// Forgets the last error, so that hasLastError() tells whether the calls after it set one (some
// refusals of ours set none).
void clearLastError();
bool hasLastError();
// True when the last failed call failed on a link it was not allowed to follow.
bool lastErrorWasLink();

// Bytes from the system's entropy source, for seeds and meaningless names.
void systemRandomBytes(void* buffer, std::size_t size);

// A file opened for overwriting in place: a regular file, opened without following a link,
// never created and never truncated.
class OverwriteHandle
{
public:
    // path names the file to the overwrite observer.
    explicit OverwriteHandle(std::string path) : m_path(std::move(path)) {}
    virtual ~OverwriteHandle() = default;
    OverwriteHandle(const OverwriteHandle&) = delete;
    OverwriteHandle& operator=(const OverwriteHandle&) = delete;

    virtual std::int64_t length() const = 0;
    // Writes size bytes at offset (0-based); false on any error or a short write. The overwrite
    // observer sees every write and flush first. The system's own writing is writeBlock
    // (posix_io.cpp: pwrite; file_ops_win32.cpp: WriteFile).
    inline bool writeAt(std::int64_t offset, const void* data, std::size_t size);
    // Sends the file's written data to the device (flushBlocks: fdatasync, FlushFileBuffers).
    inline bool flushData();
    // Cuts the open file to zero length and sends that to the device. Handles that cannot do it
    // refuse.
    virtual bool truncateToZero() { return false; }

protected:
    virtual bool writeBlock(std::int64_t offset, const void* data, std::size_t size) = 0;
    virtual bool flushBlocks() = 0;

private:
    std::string m_path;
};

std::unique_ptr<OverwriteHandle> openForOverwrite(const std::string& path);

// Watches the overwrite handles' writes and flushes, so tests can check that every pass reaches
// the device and what each pass wrote. Null by default; costs one pointer test per block.
class OverwriteObserver
{
public:
    virtual ~OverwriteObserver() = default;
    virtual void written(const std::string& path, std::int64_t offset, const void* data,
                         std::size_t size) = 0;
    virtual void flushed(const std::string& path) = 0;
};

void setOverwriteObserver(OverwriteObserver* observer);
OverwriteObserver* overwriteObserver();

bool OverwriteHandle::writeAt(std::int64_t offset, const void* data, std::size_t size)
{
    if (OverwriteObserver* observer = overwriteObserver())
        observer->written(m_path, offset, data, size);
    return writeBlock(offset, data, size);
}

bool OverwriteHandle::flushData()
{
    if (OverwriteObserver* observer = overwriteObserver())
        observer->flushed(m_path);
    return flushBlocks();
}

} // namespace platform
