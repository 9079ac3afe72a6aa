/*
 * Checks what the system helpers answer on Windows: the path separator and case-insensitive names,
 * the Windows and system folders, the program and per-user config folders, and the probe that
 * tells whether a folder can be written. The expected values come from the live system, such as
 * APPDATA and the folder holding the test executable.
 */
#include "platform/file_ops.h"
#include "platform/system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// Lowercases ASCII letters only, which is enough to compare these folder paths without regard to
// case; adding 32 maps A to a through Z to z.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return text;
}

} // namespace

// Windows: "\" separates, and names that differ only in case are one file.
TEST(SystemWin32, SeparatorAndCase)
{
    EXPECT_EQ(platform::pathSeparator(), '\\');
    EXPECT_TRUE(platform::fileNamesIgnoreCase());
    TempDir dir;
    writeBytes(dir.file("Name.txt"), "one");
    EXPECT_TRUE(platform::isRegularFile(dir.file("NAME.TXT")));
    EXPECT_EQ(readBytes(dir.file("name.txt")), "one");
}

TEST(SystemWin32, WindowsAndSystemDirectoriesAreFolders)
{
    const std::string windows = platform::windowsDirectory();
    const std::string system = platform::systemDirectory();
    ASSERT_FALSE(windows.empty());
    ASSERT_FALSE(system.empty());
    EXPECT_TRUE(platform::isDirectory(windows)) << windows;
    EXPECT_TRUE(platform::isDirectory(system)) << system;
    // No trailing backslash, so appending "\\" below gives an exact folder prefix.
    EXPECT_NE(windows.back(), '\\');
    // rfind at position 0 is a starts-with test: the system folder must lie inside the Windows
    // folder, ignoring case.
    EXPECT_EQ(lower(system).rfind(lower(windows) + "\\", 0), 0u) << system;
}

TEST(SystemWin32, ProgramAndConfigFolders)
{
    const std::string program = platform::programFolder();
    EXPECT_TRUE(platform::isRegularFile(program + "\\orvane_platform_tests.exe")) << program;
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(platform::userConfigFolder(), std::string(appData) + "\\Orvane");
}

// Creating a file is the only true test of a folder's rights; the probe leaves nothing behind.
TEST(SystemWin32, WritableFolderIsProbedWithoutTrace)
{
    TempDir dir;
    EXPECT_TRUE(platform::folderIsWritable(dir.path()));
    // A trailing separator must give the same answer as the bare path.
    EXPECT_TRUE(platform::folderIsWritable(dir.path() + "\\"));
    EXPECT_TRUE(listNames(dir.path()).empty());
    EXPECT_FALSE(platform::folderIsWritable(dir.file("missing")));
}
