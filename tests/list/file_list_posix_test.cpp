// The file list on Linux: links are not files of the list.

#include "list/file_list.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

// Checks that on Linux a symbolic link, whether it points to a file or a folder, counts as neither
// to the list's path helpers: FileIsPresent and IsFolder say false and SafeFileLength gives 0.
// AddFileToList therefore refuses a link and the list stays empty.
TEST(FileListPosix, LinksAreNeitherFilesNorFolders)
{
    TempDir dir;
    writeBytes(dir.file("target"), "12345");
    fs::create_directory(dir.file("folder"));
    fs::create_symlink(dir.file("target"), dir.file("file-link"));
    fs::create_directory_symlink(dir.file("folder"), dir.file("folder-link"));

    for (const char* name : {"file-link", "folder-link"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(filelist::FileIsPresent(dir.file(name), false));
        EXPECT_FALSE(filelist::IsFolder(dir.file(name)));
        EXPECT_EQ(filelist::SafeFileLength(dir.file(name)), 0.0);
    }

    filelist::FileList list;
    EXPECT_FALSE(list.AddFileToList(dir.file("file-link")));
    EXPECT_EQ(list.ItemCount(), 0);
}
