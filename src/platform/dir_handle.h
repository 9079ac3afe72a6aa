#pragma once

// Folders held open, and the file work done relative to them, one implementation per system
// (dir_handle_posix.cpp, dir_handle_win32.cpp).
//
// Why: a path string is resolved again by every call that takes it, so a folder of the chosen
// tree that someone swaps for a link between two calls would send the second call into another
// tree. The search and the run therefore open each folder once, check that it is the folder seen
// when the list was made (its FileIdentity), and name everything inside it by a single name
// relative to that open folder. A name is never resolved through a link.

#include "platform/dir_enum.h"
#include "platform/file_ops.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Which file system object something is: device and inode on Linux, volume serial number and
// file index on Windows. All zero means "not known".
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool known() const { return device != 0 || inode != 0; }
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// One entry of an open folder as seen without following a link.
struct EntryStatus
{
    DirEntry::Kind kind = DirEntry::Kind::Other;
    FileIdentity identity;
};

// How a file is opened through a folder handle: to be overwritten, or only to learn its length
// (analyze mode: no write permission needed, nothing changes).
enum class OpenPurpose
{
    Overwrite,
    Inspect,
};

class DirHandle
{
public:
    virtual ~DirHandle() = default;

    // The folder that is open; fixed for the handle's life whatever happens to its path.
    virtual FileIdentity identity() const = 0;

    // Same contract as enumerateDirectory, over this open folder.
    virtual bool enumerate(const std::function<bool(const DirEntry&)>& onEntry) = 0;

    // Opens the subfolder called name; null for a link, a non-folder or any error.
    virtual std::unique_ptr<DirHandle> openSubfolder(const std::string& name) = 0;

    // The entry called name, not following a link. False when there is none.
    virtual bool status(const std::string& name, EntryStatus& out) = 0;

    // The length of the regular file called name (not following a link); -1 for anything else
    // or when it cannot be read.
    virtual std::int64_t fileLength(const std::string& name) = 0;

    // Opens the regular file called name, never through a link, never creating or truncating
    // it. For Overwrite, a file without write permission for its owner is given it first.
    // Null for anything that is not a regular file, and when the file is not `expected` (when
    // that is known). displayPath names the file to the overwrite observer.
    virtual std::unique_ptr<OverwriteHandle> openFile(const std::string& name,
                                                      const FileIdentity& expected,
                                                      OpenPurpose purpose,
                                                      const std::string& displayPath) = 0;

    // Renames an entry inside this folder; fails instead of replacing an existing newName.
    virtual bool rename(const std::string& oldName, const std::string& newName) = 0;

    // Deletes the file called name (a link itself, never its target).
    virtual bool removeFile(const std::string& name) = 0;

    // Removes the empty subfolder called name.
    virtual bool removeSubfolder(const std::string& name) = 0;
};

// Opens the folder at an absolute path without following a link at any component (the
// system's own refusal where it has one, else one component at a time). Null on any error.
std::unique_ptr<DirHandle> openDirectory(const std::string& path);

// Opens the folder at path and checks that it is `expected` when that is known. Null when it
// cannot be opened or is another folder than the one listed.
std::unique_ptr<DirHandle> openListedDirectory(const std::string& path,
                                               const FileIdentity& expected);

// The identity of the folder at path as it is now (opened as openDirectory does); unknown when
// it cannot be opened.
FileIdentity directoryIdentity(const std::string& path);

// Splits a path into its folder and its last name ("/a/b" -> "/a", "b"; "/b" -> "/", "b").
// False when there is no name to split off (empty, a root, a trailing separator).
bool splitParent(const std::string& path, std::string& folder, std::string& name);

} // namespace platform
