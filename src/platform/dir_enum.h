#pragma once

// Directory enumeration for the folder search, one implementation per system (dir_enum_posix.cpp,
// dir_enum_win32.cpp). Entries come in the order in which the file system returns them.

#include <functional>
#include <string>

namespace platform {

struct DirEntry
{
    enum class Kind
    {
        RegularFile,
        Directory,
        // Links (to files or folders), junctions, FIFOs, sockets and devices. Never followed.
        Other,
    };

    // The entry's name inside its folder, without any separator.
    std::string name;
    Kind kind = Kind::Other;
    // Linux: the name starts with "."; Windows: FILE_ATTRIBUTE_HIDDEN.
    bool hidden = false;
    // Windows: FILE_ATTRIBUTE_SYSTEM; always false on Linux.
    bool system = false;
};

// Calls onEntry for every entry of folder except "." and "..". onEntry returns false to end the
// enumeration early. The folder itself is opened without following a link, so a link to a folder
// is never enumerated. The DirEntry passed to onEntry is only valid during the call.
//
// Returns false when the folder cannot be opened or an entry cannot be read or inspected; the
// entries delivered before the error stay delivered and nothing after it is. Returns true when
// every entry was delivered or onEntry ended the enumeration.
bool enumerateDirectory(const std::string& folder,
                        const std::function<bool(const DirEntry&)>& onEntry);

} // namespace platform
