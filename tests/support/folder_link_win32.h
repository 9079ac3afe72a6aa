#pragma once

// For Windows tests only: a folder that holds a plain file and a link (junction or symbolic link)
// to another folder, so that tests can check that the link is never followed.
//
// Wine cannot make junctions or symbolic links (FSCTL_SET_REPARSE_POINT is not supported and
// CreateSymbolicLinkA creates nothing), but it shows a Unix symbolic link to a folder as a folder
// with FILE_ATTRIBUTE_REPARSE_POINT. scripts/test-windows.sh prepares such a folder and names it
// in ORVANE_TEST_FOLDER_LINK_ROOT; it is used only where this system cannot make a link itself.

#include "support/temp_dir.h"

#include "platform/windows_api.h"
#include <winioctl.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct FolderLink
{
    std::string root;   // holds "plain.txt" and the link
    std::string link;   // root\folder-link, leading to a folder that holds "inside.txt"
    std::string inside; // the file behind the link, reached through its own folder
};

namespace detail {

inline std::wstring widen(const std::string& text)
{
    std::wstring wide;
    for (char c : text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

inline bool isReparsePoint(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A junction made the way mklink /J makes one: an empty folder given a mount-point reparse point.
inline bool makeJunction(const std::string& target, const std::string& link)
{
    if (::CreateDirectoryA(link.c_str(), nullptr) == 0)
        return false;
    const HANDLE handle =
        ::CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool made = false;
    if (handle != INVALID_HANDLE_VALUE) {
        const std::wstring substitute = L"\\??\\" + widen(target);
        const std::wstring print = widen(target);
        const std::size_t substituteBytes = substitute.size() * sizeof(wchar_t);
        const std::size_t printBytes = print.size() * sizeof(wchar_t);
        // Tag, data length, reserved; four offsets and lengths; both names with their nulls.
        const std::size_t header = 8;
        const std::size_t pathOffset = header + 8;
        const std::size_t total = pathOffset + substituteBytes + 2 + printBytes + 2;
        std::vector<unsigned char> buffer(total, 0);
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        const auto dataLength = static_cast<WORD>(total - header);
        const WORD offsets[4] = {0, static_cast<WORD>(substituteBytes),
                                 static_cast<WORD>(substituteBytes + 2),
                                 static_cast<WORD>(printBytes)};
        std::memcpy(buffer.data(), &tag, 4);
        std::memcpy(buffer.data() + 4, &dataLength, 2);
        std::memcpy(buffer.data() + header, offsets, sizeof offsets);
        std::memcpy(buffer.data() + pathOffset, substitute.data(), substituteBytes);
        std::memcpy(buffer.data() + pathOffset + substituteBytes + 2, print.data(), printBytes);
        DWORD returned = 0;
        made = ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                 static_cast<DWORD>(total), nullptr, 0, &returned, nullptr) != 0;
        ::CloseHandle(handle);
    }
    if (!made || !isReparsePoint(link)) {
        ::RemoveDirectoryA(link.c_str());
        return false;
    }
    return true;
}

inline bool makeSymbolicLink(const std::string& target, const std::string& link, DWORD flags)
{
    // Developer mode lets an ordinary user make symbolic links with this flag.
    constexpr DWORD kAllowUnprivileged = 0x2;
    if (::CreateSymbolicLinkA(link.c_str(), target.c_str(), flags | kAllowUnprivileged) == 0 &&
        ::CreateSymbolicLinkA(link.c_str(), target.c_str(), flags) == 0)
        return false;
    // Some systems answer success without making anything: believe only the file system.
    return isReparsePoint(link);
}

} // namespace detail

// Makes the layout in dir (a junction, or else a symbolic link to a folder); falls back to the
// prepared folder of ORVANE_TEST_FOLDER_LINK_ROOT, and gives nothing where neither is possible.
inline std::optional<FolderLink> makeFolderLink(const TempDir& dir)
{
    FolderLink made{dir.file("root"), dir.file("root") + "\\folder-link",
                    dir.file("target") + "\\inside.txt"};
    ::CreateDirectoryA(made.root.c_str(), nullptr);
    ::CreateDirectoryA(dir.file("target").c_str(), nullptr);
    writeBytes(made.root + "\\plain.txt", "plain");
    writeBytes(made.inside, "inside");
    if (detail::makeJunction(dir.file("target"), made.link) ||
        detail::makeSymbolicLink(dir.file("target"), made.link, SYMBOLIC_LINK_FLAG_DIRECTORY))
        return made;

    const char* prepared = std::getenv("ORVANE_TEST_FOLDER_LINK_ROOT");
    if (prepared == nullptr || *prepared == '\0')
        return std::nullopt;
    FolderLink outside{prepared, std::string(prepared) + "\\folder-link",
                       std::string(prepared) + "\\..\\target\\inside.txt"};
    if (!detail::isReparsePoint(outside.link))
        return std::nullopt;
    return outside;
}

// Makes link a symbolic link to the file target; false where this system cannot.
inline bool makeFileSymbolicLink(const std::string& target, const std::string& link)
{
    return detail::makeSymbolicLink(target, link, 0);
}

} // namespace testing_support
