#include "platform/file_ops.h"
#include "platform/system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::writeBytes;

// Linux: "/" separates, names that differ in case are two files, and there is no Windows folder.
TEST(SystemPosix, SeparatorCaseAndWindowsFolders)
{
    EXPECT_EQ(platform::pathSeparator(), '/');
    EXPECT_FALSE(platform::fileNamesIgnoreCase());
    TempDir dir;
    writeBytes(dir.file("name"), "lower");
    EXPECT_FALSE(platform::pathExists(dir.file("NAME")));
    EXPECT_EQ(platform::windowsDirectory(), "");
    EXPECT_EQ(platform::systemDirectory(), "");
}

TEST(SystemPosix, ProgramAndConfigFolders)
{
    const std::string program = platform::programFolder();
    EXPECT_TRUE(platform::isRegularFile(program + "/orvane_platform_tests"));
    EXPECT_EQ(platform::userConfigFolder().substr(platform::userConfigFolder().size() - 7),
              "/orvane");
    TempDir dir;
    EXPECT_TRUE(platform::folderIsWritable(dir.path()));
    EXPECT_FALSE(platform::folderIsWritable(dir.file("missing")));
}
