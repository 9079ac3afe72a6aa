#include "platform/file_ops.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

TEST(FileOpsPosix, OnlyRegularFilesAreOpenedForOverwriteOrTruncated)
{
    TempDir dir;
    writeBytes(dir.file("target"), "keep me");
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);

    for (const char* name : {"link", "fifo", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::openForOverwrite(dir.file(name)), nullptr);
        EXPECT_FALSE(platform::truncateToZero(dir.file(name)));
        EXPECT_EQ(platform::regularFileLength(dir.file(name)), -1);
    }
    EXPECT_EQ(platform::openForOverwrite(dir.path()), nullptr);
    EXPECT_EQ(readBytes(dir.file("target")), "keep me");

    EXPECT_TRUE(platform::truncateToZero(dir.file("target")));
    EXPECT_EQ(platform::regularFileLength(dir.file("target")), 0);
}

TEST(FileOpsPosix, NormalAttributesMakeAReadOnlyFileWritable)
{
    TempDir dir;
    writeBytes(dir.file("ro"), "x");
    ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0444), 0);
    EXPECT_TRUE(platform::setNormalAttributes(dir.file("ro")));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(dir.file("ro").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}
