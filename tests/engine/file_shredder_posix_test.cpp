/*
 * Checks on POSIX how the listed-file shredder treats files the platform marks as special. A
 * dot-named hidden file and an owner-read-only file are still shredded and removed. Analyze mode
 * changes neither a file's permission bits nor its bytes, and symbolic links and FIFOs are
 * refused. Each case calls ShredListedFile directly and then inspects the folder.
 */
#include "engine/file_shredder.h"
#include "settings/shred_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

TEST(FileShredderPosix, ReadOnlyAndHiddenFilesAreShredded)
{
    TempDir dir;
    writeBytes(dir.file(".hidden"), "h");
    writeBytes(dir.file("readonly"), "r");
    // Mode 0400 gives the owner read permission only, so the shredder has to get past it to
    // overwrite and delete the file.
    ASSERT_EQ(::chmod(dir.file("readonly").c_str(), 0400), 0);
    for (const char* name : {".hidden", "readonly"}) {
        std::string path = dir.file(name);
        EXPECT_TRUE(engine::ShredListedFile(path, {}, kDefaultSettings, nullptr)) << name;
    }
    EXPECT_TRUE(listNames(dir.path()).empty());
}

TEST(FileShredderPosix, AnalyzeModeLeavesPermissionsAlone)
{
    ShredSettings s = kDefaultSettings;
    s.ANALYZEMODE = true;
    TempDir dir;
    std::string path = dir.file("ro.txt");
    writeBytes(path, "keep");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(engine::ShredListedFile(path, {}, s, nullptr));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 drops the file-type bits and keeps only the permission bits, so the
    // comparison sees exactly 0444.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(readBytes(path), "keep");
}

// Links and FIFOs in the list are errors: nothing at their path, nor behind it, is touched.
TEST(FileShredderPosix, LinksAndFifosAreLeftAlone)
{
    TempDir dir;
    writeBytes(dir.file("target"), "keep");
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const char* name : {"link", "fifo"}) {
        std::string path = dir.file(name);
        EXPECT_FALSE(engine::ShredListedFile(path, {}, kDefaultSettings, nullptr)) << name;
        EXPECT_EQ(path, dir.file(name));
    }
    EXPECT_EQ(listNames(dir.path()), (std::vector<std::string>{"fifo", "link", "target"}));
    EXPECT_EQ(readBytes(dir.file("target")), "keep");
}
