/*
 * Checks the Windows-specific behaviour of the file helpers: files with read-only, hidden or
 * system attributes, device names, junctions and symbolic links, and temporaries left by an
 * interrupted save. Each test builds its case in a TempDir with Win32 calls such as
 * SetFileAttributesA, then drives the platform functions and reads the attributes or the folder
 * listing back. The attribute test is parameterized over three attribute sets held in
 * AttributeCase rows, whose name field also names each test instance.
 */
#include "platform/file_ops.h"
#include "support/folder_link_win32.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// The attribute bits that setNormalAttributes must clear; tests mask with this value, so any other
// bit the file carries does not matter.
constexpr DWORD kInTheWay = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

DWORD attributesOf(const std::string& path)
{
    // GetFileAttributesA returns INVALID_FILE_ATTRIBUTES, which has every bit set, when the path
    // cannot be queried, so the masked checks would then fail.
    return ::GetFileAttributesA(path.c_str());
}

struct AttributeCase
{
    const char* name;
    DWORD attributes;
    // Lets gtest print a row by its name in failure messages instead of dumping its raw bytes.
    friend void PrintTo(const AttributeCase& row, std::ostream* out) { *out << row.name; }
};

class NormalAttributesWin32 : public ::testing::TestWithParam<AttributeCase>
{
};

} // namespace

// Read-only, hidden and system all go; the file can then be written, truncated and deleted.
TEST_P(NormalAttributesWin32, ClearEveryAttributeThatStandsInTheWay)
{
    TempDir dir;
    const std::string path = dir.file("f.txt");
    writeBytes(path, "content");
    // SetFileAttributesA returns zero on failure, so the test stops here if the attributes could
    // not be set.
    ASSERT_NE(::SetFileAttributesA(path.c_str(), GetParam().attributes), 0);
    EXPECT_FALSE(platform::removeFile(path)) << "a read-only file must refuse deletion";

    EXPECT_TRUE(platform::setNormalAttributes(path));
    // Masked with kInTheWay, so only the three blocking bits must be gone.
    EXPECT_EQ(attributesOf(path) & kInTheWay, 0u);
    EXPECT_TRUE(platform::isRegularFile(path));
    EXPECT_EQ(platform::regularFileLength(path), 7);
    EXPECT_TRUE(platform::truncateToZero(path));
    EXPECT_EQ(platform::regularFileLength(path), 0);
    EXPECT_TRUE(platform::removeFile(path));
    // The folder must be empty: the delete removed the file and left nothing else behind.
    EXPECT_TRUE(listNames(dir.path()).empty());
}

// The last lambda turns each row's name into its instance name, e.g. the ReadOnly row runs as
// Attributes/NormalAttributesWin32.ClearEveryAttributeThatStandsInTheWay/ReadOnly.
INSTANTIATE_TEST_SUITE_P(
    Attributes, NormalAttributesWin32,
    ::testing::Values(
        AttributeCase{"ReadOnly", FILE_ATTRIBUTE_READONLY},
        AttributeCase{"ReadOnlyHidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
        AttributeCase{"ReadOnlyHiddenSystem",
                      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}),
    [](const auto& row) { return std::string(row.param.name); });

// Hidden and system files are ordinary files to every operation but the folder search: they
// are read, overwritten and truncated with their attributes in place.
TEST(FileOpsWin32, HiddenAndSystemFilesAreOverwrittenAndTruncated)
{
    TempDir dir;
    const std::string path = dir.file("hidden.sys");
    writeBytes(path, "abcdef");
    const DWORD hiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // Neither bit is read-only, so every call below is expected to succeed without the attributes
    // being cleared first.
    ASSERT_NE(::SetFileAttributesA(path.c_str(), hiddenSystem), 0);

    std::string read;
    EXPECT_TRUE(platform::readWholeFile(path, read));
    EXPECT_EQ(read, "abcdef");
    {
        auto handle = platform::openForOverwrite(path);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->length(), 6);
        EXPECT_TRUE(handle->writeAt(0, "XXXXXX", 6));
        EXPECT_TRUE(handle->flushData());
    }
    EXPECT_EQ(readBytes(path), "XXXXXX");
    EXPECT_TRUE(platform::truncateToZero(path));
    EXPECT_EQ(platform::regularFileLength(path), 0);
    // Both bits must still be set after the overwrite and the truncation.
    EXPECT_EQ(attributesOf(path) & hiddenSystem, hiddenSystem);
}

// Devices are no files, whatever name reaches them.
TEST(FileOpsWin32, DevicesAreNeverOpenedForOverwrite)
{
    for (const char* device : {"NUL", "\\\\.\\NUL", "CON"}) {
        SCOPED_TRACE(device);
        EXPECT_EQ(platform::openForOverwrite(device), nullptr);
        EXPECT_FALSE(platform::truncateToZero(device));
        EXPECT_FALSE(platform::isRegularFile(device));
        EXPECT_EQ(platform::regularFileLength(device), -1);
    }
}

TEST(FileOpsWin32, ReplacedFileKeepsItsHiddenAttribute)
{
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    writeBytes(path, "old");
    ASSERT_NE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    EXPECT_TRUE(platform::replaceFileContents(path, "new"));
    EXPECT_EQ(readBytes(path), "new");
    // The replacement must keep the hidden bit the old file carried, and the listing must show no
    // temporary file beside it.
    EXPECT_NE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{"settings.ini"});
}

// A junction or folder link is neither a folder to remove nor a file to write; what it leads
// to stays as it was.
TEST(FileOpsWin32, FolderLinksAreNeverFollowed)
{
    TempDir dir;
    const auto made = testing_support::makeFolderLink(dir);
    // makeFolderLink gives an empty result when neither kind of link can be made; the test then
    // skips instead of failing.
    if (!made)
        GTEST_SKIP() << "this system can make no junction or symbolic link";
    EXPECT_TRUE(platform::pathExists(made->link));
    // The link exists but counts as neither folder nor file, so each query and each write below
    // must refuse it.
    EXPECT_FALSE(platform::isDirectory(made->link));
    EXPECT_FALSE(platform::isRegularFile(made->link));
    EXPECT_EQ(platform::regularFileLength(made->link), -1);
    EXPECT_EQ(platform::openForOverwrite(made->link), nullptr);
    EXPECT_FALSE(platform::truncateToZero(made->link));
    EXPECT_FALSE(platform::setNormalAttributes(made->link));
    // Removal through the link must fail too; afterwards the link is still there and the file
    // behind it keeps its bytes.
    EXPECT_FALSE(platform::removeEmptyDirectory(made->link));
    EXPECT_TRUE(platform::pathExists(made->link));
    EXPECT_EQ(readBytes(made->inside), "inside");
}

TEST(FileOpsWin32, FileSymbolicLinksAreNeverFollowed)
{
    TempDir dir;
    writeBytes(dir.file("target"), "keep me");
    if (!testing_support::makeFileSymbolicLink(dir.file("target"), dir.file("link")))
        GTEST_SKIP() << "this system can make no symbolic link to a file";
    EXPECT_FALSE(platform::isRegularFile(dir.file("link")));
    EXPECT_EQ(platform::openForOverwrite(dir.file("link")), nullptr);
    EXPECT_FALSE(platform::truncateToZero(dir.file("link")));
    EXPECT_FALSE(platform::setNormalAttributes(dir.file("link")));
    // Removing the link itself is allowed; only the target must stay unchanged.
    EXPECT_TRUE(platform::removeFile(dir.file("link")));
    EXPECT_EQ(readBytes(dir.file("target")), "keep me");
}

// A save removes the plain files an interrupted save of the same file left, and nothing that
// only looks like one.
TEST(FileOpsWin32, ReplacingRemovesOnlyThisFilesLeftoverTemporaries)
{
    TempDir dir;
    writeBytes(dir.file("settings.ini"), "old");
    // Shaped like a leftover of settings.ini: the file's full name, then .tmp- and six letters or
    // digits.
    writeBytes(dir.file("settings.ini.tmp-Ab12Cd"), "cut off");
    // Each name differs from that shape in exactly one way: another base name, no tmp- marker, a
    // suffix one character short, one character long, or a suffix with an underscore in it.
    const std::vector<std::string> similar = {"other.ini.tmp-Ab12Cd", "settings.ini.Ab12Cd",
                                              "settings.ini.tmp-Ab12C", "settings.ini.tmp-Ab12Cde",
                                              "settings.ini.tmp-Ab_2Cd"};
    for (const std::string& name : similar)
        writeBytes(dir.file(name), name);

    EXPECT_TRUE(platform::replaceFileContents(dir.file("settings.ini"), "new"));

    EXPECT_EQ(readBytes(dir.file("settings.ini")), "new");
    std::vector<std::string> kept = similar;
    kept.push_back("settings.ini");
    std::sort(kept.begin(), kept.end());
    // Only the real leftover is gone: every look-alike and the saved file remain, and kept is
    // sorted to match the order of the listing.
    EXPECT_EQ(listNames(dir.path()), kept);
}
