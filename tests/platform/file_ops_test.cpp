/*
 * Exercises the portable file helpers against real files in a throwaway folder. Each test writes
 * files with writeBytes, calls one group of platform functions, then checks both the result and
 * what was left on disk through readBytes, listNames or the platform predicates. The groups are
 * no-replace rename, whole-file replacement, regular-file queries, in-place overwrite handles,
 * empty-folder removal, whole-file reads and the system random source. Each TempDir lives for one
 * test only, so no state passes from one test to the next.
 */
#include "platform/file_ops.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

TEST(FileOps, RenameRefusesToReplaceAnExistingFile)
{
    TempDir dir;
    writeBytes(dir.file("a"), "A");
    writeBytes(dir.file("b"), "B");
    // The target b already exists, so the rename must fail and b must keep its own bytes; the
    // later rename to the free name c succeeds and leaves no a behind.
    EXPECT_FALSE(platform::renameNoReplace(dir.file("a"), dir.file("b")));
    EXPECT_EQ(readBytes(dir.file("b")), "B");
    EXPECT_TRUE(platform::renameNoReplace(dir.file("a"), dir.file("c")));
    EXPECT_EQ(readBytes(dir.file("c")), "A");
    EXPECT_FALSE(platform::pathExists(dir.file("a")));
}

TEST(FileOps, ReplaceFileContentsLeavesNoTemporaryFileBehind)
{
    TempDir dir;
    writeBytes(dir.file("s.ini"), "old");
    EXPECT_TRUE(platform::replaceFileContents(dir.file("s.ini"), "new"));
    EXPECT_EQ(readBytes(dir.file("s.ini")), "new");
    // A path that does not exist yet is created by the save, not refused.
    EXPECT_TRUE(platform::replaceFileContents(dir.file("fresh.ini"), "first"));
    EXPECT_EQ(readBytes(dir.file("fresh.ini")), "first");
    EXPECT_EQ(testing_support::listNames(dir.path()),
              (std::vector<std::string>{"fresh.ini", "s.ini"}));
    const char sep = platform::pathSeparator();
    // The parent folders no and such do not exist, so the save fails instead of creating them.
    EXPECT_FALSE(platform::replaceFileContents(
        dir.file(std::string("no") + sep + "such" + sep + "s.ini"), "x"));
    // Replacing the contents of a folder fails, and the folder is still a folder afterwards.
    EXPECT_FALSE(platform::replaceFileContents(dir.path(), "x"));
    EXPECT_TRUE(platform::isDirectory(dir.path()));
}

// Missing paths and folders are never files: no length, no overwrite handle, no truncation.
TEST(FileOps, OnlyRegularFilesHaveALengthAndCanBeOverwritten)
{
    TempDir dir;
    writeBytes(dir.file("file"), "12345");
    EXPECT_EQ(platform::regularFileLength(dir.file("file")), 5);
    EXPECT_TRUE(platform::isRegularFile(dir.file("file")));
    for (const std::string& path : {dir.file("missing"), dir.path()}) {
        SCOPED_TRACE(path);
        // -1 marks a path that has no length, both for a missing name and for the folder.
        EXPECT_EQ(platform::regularFileLength(path), -1);
        EXPECT_FALSE(platform::isRegularFile(path));
        EXPECT_EQ(platform::openForOverwrite(path), nullptr);
        EXPECT_FALSE(platform::truncateToZero(path));
    }
    EXPECT_TRUE(platform::isDirectory(dir.path()));
    EXPECT_FALSE(platform::isDirectory(dir.file("file")));
    EXPECT_FALSE(platform::pathExists(dir.file("missing")));
}

TEST(FileOps, OverwriteHandleWritesInPlaceAtAnyOffset)
{
    TempDir dir;
    writeBytes(dir.file("f"), "abcdefgh");
    {
        auto handle = platform::openForOverwrite(dir.file("f"));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->length(), 8);
        // Writes at offset 2, then at offset 0, through the same handle; the file keeps its
        // length, so abcdefgh becomes ZbXYefgh rather than growing.
        EXPECT_TRUE(handle->writeAt(2, "XY", 2));
        EXPECT_TRUE(handle->writeAt(0, "Z", 1));
        EXPECT_TRUE(handle->flushData());
    }
    // The handle was released at the closing brace, so the bytes are checked after it is closed.
    EXPECT_EQ(readBytes(dir.file("f")), "ZbXYefgh");
    EXPECT_TRUE(platform::truncateToZero(dir.file("f")));
    EXPECT_EQ(platform::regularFileLength(dir.file("f")), 0);
    EXPECT_TRUE(platform::removeFile(dir.file("f")));
    // The second removal fails because the file is already gone.
    EXPECT_FALSE(platform::removeFile(dir.file("f")));
}

TEST(FileOps, FoldersAreRemovedOnlyWhenEmpty)
{
    TempDir dir;
    const std::string folder = dir.file("sub");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    writeBytes(folder + platform::pathSeparator() + "x", "x");
    // The folder still holds x, so the removal must fail.
    EXPECT_FALSE(platform::removeEmptyDirectory(folder));
    ASSERT_TRUE(platform::removeFile(folder + platform::pathSeparator() + "x"));
    EXPECT_TRUE(platform::removeEmptyDirectory(folder));
    EXPECT_FALSE(platform::pathExists(folder));
}

TEST(FileOps, ReadWholeFileGivesEveryByteOrNothing)
{
    TempDir dir;
    // The explicit length 6 keeps the embedded '\0' and everything after it in the string; the
    // read must give back every one of those bytes.
    const std::string bytes("a\0b\r\n\xFF", 6);
    writeBytes(dir.file("f"), bytes);
    writeBytes(dir.file("empty"), "");
    // out starts non-empty, so the test can see whether a read replaces it rather than appending.
    std::string out = "stale";
    EXPECT_TRUE(platform::readWholeFile(dir.file("f"), out));
    EXPECT_EQ(out, bytes);
    EXPECT_TRUE(platform::canOpenForReading(dir.file("empty")));
    // An empty file counts as a failed read even though it can be opened, and each failure must
    // leave out emptied.
    for (const std::string& path : {dir.file("empty"), dir.file("missing"), dir.path()}) {
        out = "stale";
        EXPECT_FALSE(platform::readWholeFile(path, out)) << path;
        EXPECT_TRUE(out.empty()) << path;
    }
    EXPECT_FALSE(platform::canOpenForReading(dir.file("missing")));
}

TEST(FileOps, SystemRandomBytesAreNotConstant)
{
    std::string a(32, '\0');
    std::string b(32, '\0');
    platform::systemRandomBytes(a.data(), a.size());
    platform::systemRandomBytes(b.data(), b.size());
    // Two 32-byte draws must differ from each other and from all zeros; the quality of the bytes
    // is not measured.
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::string(32, '\0'));
}
