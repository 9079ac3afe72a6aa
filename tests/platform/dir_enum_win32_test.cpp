/*
 * Tests platform::enumerateDirectory on Windows. It calls a listener once for each entry, passing
 * its name, its kind and hidden and system flags taken from the file attributes. It stops when the
 * listener returns false, reports failure for a missing path, a file, an empty path or a folder
 * link, and reports success for an empty folder. entriesOf gathers what one enumeration reports
 * into a map keyed by name.
 */
#include "platform/dir_enum.h"
#include "platform/file_ops.h"
#include "platform/system.h"
#include "support/folder_link_win32.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using platform::DirEntry;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// The listener always returns true, so the whole folder is read; ok, when given, receives
// enumerateDirectory's result.
std::map<std::string, DirEntry> entriesOf(const std::string& folder, bool* ok = nullptr)
{
    std::map<std::string, DirEntry> entries;
    const bool result = platform::enumerateDirectory(folder, [&](const DirEntry& entry) {
        // Entries are keyed by name, so a name reported twice keeps only its last entry.
        entries[entry.name] = entry;
        return true;
    });
    if (ok != nullptr)
        *ok = result;
    return entries;
}

} // namespace

// Windows: hidden and system are the files' attributes, whatever their names; a leading dot
// means nothing.
TEST(DirEnumWin32, HiddenAndSystemComeFromTheAttributes)
{
    TempDir dir;
    for (const char* name : {"plain.txt", ".dotted", "hidden.txt", "system.txt", "both.txt"})
        writeBytes(dir.file(name), "x");
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("HiddenFolder")));
    ::SetFileAttributesA(dir.file("hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesA(dir.file("system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesA(dir.file("both.txt").c_str(),
                         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesA(dir.file("HiddenFolder").c_str(), FILE_ATTRIBUTE_HIDDEN);

    bool ok = false;
    const auto entries = entriesOf(dir.path(), &ok);
    EXPECT_TRUE(ok);
    // Six entries, five files and a folder, so no "." or ".." entry is reported.
    ASSERT_EQ(entries.size(), 6u);
    struct Expected
    {
        const char* name;
        DirEntry::Kind kind;
        bool hidden;
        bool system;
    };
    for (const Expected& e : {Expected{"plain.txt", DirEntry::Kind::RegularFile, false, false},
                              Expected{".dotted", DirEntry::Kind::RegularFile, false, false},
                              Expected{"hidden.txt", DirEntry::Kind::RegularFile, true, false},
                              Expected{"system.txt", DirEntry::Kind::RegularFile, false, true},
                              Expected{"both.txt", DirEntry::Kind::RegularFile, true, true},
                              Expected{"HiddenFolder", DirEntry::Kind::Directory, true, false}}) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(entries.count(e.name), 1u);
        const DirEntry& entry = entries.at(e.name);
        EXPECT_EQ(entry.kind, e.kind);
        EXPECT_EQ(entry.hidden, e.hidden);
        EXPECT_EQ(entry.system, e.system);
    }
}

TEST(DirEnumWin32, TrailingSeparatorsEmptyFoldersAndErrors)
{
    TempDir dir;
    writeBytes(dir.file("a"), "x");
    // A trailing '\' or '/' on the folder is accepted and gives the same single entry.
    EXPECT_EQ(entriesOf(dir.path() + "\\").size(), 1u);
    EXPECT_EQ(entriesOf(dir.path() + "/").size(), 1u);

    ASSERT_TRUE(std::filesystem::create_directory(dir.file("empty")));
    bool ok = false;
    EXPECT_TRUE(entriesOf(dir.file("empty"), &ok).empty());
    EXPECT_TRUE(ok);
    // A missing path, a regular file and an empty path each give no entries and a false result.
    for (const std::string& path : {dir.file("missing"), dir.file("a"), std::string()}) {
        EXPECT_TRUE(entriesOf(path, &ok).empty()) << path;
        EXPECT_FALSE(ok) << path;
    }

    // The first two characters of the Windows folder are its drive letter and colon; the drive's
    // root must list something.
    const std::string drive = platform::windowsDirectory().substr(0, 2);
    EXPECT_FALSE(entriesOf(drive + "\\").empty()) << drive;
}

TEST(DirEnumWin32, StopsWhenTheListenerSaysSo)
{
    TempDir dir;
    for (const char* name : {"a", "b", "c"})
        writeBytes(dir.file(name), "x");
    int seen = 0;
    // Stopping early still counts as success; the listener sees only the first entry.
    EXPECT_TRUE(platform::enumerateDirectory(dir.path(), [&](const DirEntry&) {
        ++seen;
        return false;
    }));
    EXPECT_EQ(seen, 1);
}

// A junction or folder link is reported as Other and never listed through.
TEST(DirEnumWin32, FolderLinksAreOtherAndNeverEnumerated)
{
    TempDir dir;
    const auto made = testing_support::makeFolderLink(dir);
    // Making a junction or link may fail on this system, so the test is skipped rather than
    // failed.
    if (!made)
        GTEST_SKIP() << "this system can make no junction or symbolic link";
    const auto entries = entriesOf(made->root);
    ASSERT_EQ(entries.count("folder-link"), 1u);
    EXPECT_EQ(entries.at("folder-link").kind, DirEntry::Kind::Other);
    EXPECT_EQ(entries.at("plain.txt").kind, DirEntry::Kind::RegularFile);
    // ok starts true, so a false afterwards shows the enumeration itself failed on the link.
    bool ok = true;
    EXPECT_TRUE(entriesOf(made->link, &ok).empty());
    EXPECT_FALSE(ok);
}
