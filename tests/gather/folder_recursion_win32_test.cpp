// The folder search on Windows: hidden and system attributes, junctions and folder links, the
// root of a drive, and one file met under two spellings.

#include "gather/file_collection.h"
#include "gather/folder_recursion.h"
#include "platform/system.h"
#include "search_recorder.h"
#include "support/folder_link_win32.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using gather::FolderRecursion;
using search_testing::Found;
using search_testing::Names;
using search_testing::Recorder;
using search_testing::recurseFileNames;
using search_testing::startSearch;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

void setAttributes(const std::string& path, DWORD attributes)
{
    ASSERT_NE(::SetFileAttributesA(path.c_str(), attributes), 0) << path;
}

} // namespace

// Windows: hidden and system are attributes. StartSearch skips such files and RecurseFileNames
// reports them; neither enters such a folder. A name that starts with "." is ordinary here.
TEST(FolderRecursionWin32, HiddenAndSystemFilesOnlyForRecurseFileNamesAndSuchFoldersNever)
{
    TempDir dir;
    fs::create_directories(dir.file("hdir\\deep"));
    fs::create_directory(dir.file("sdir"));
    fs::create_directory(dir.file("sub"));
    writeBytes(dir.file("hidden.txt"), "h");
    writeBytes(dir.file("system.txt"), "s");
    writeBytes(dir.file("visible.txt"), "v");
    writeBytes(dir.file(".dotted"), "d");
    writeBytes(dir.file("hdir\\inner.txt"), "i");
    writeBytes(dir.file("hdir\\deep\\deeper.txt"), "d");
    writeBytes(dir.file("sdir\\inner.txt"), "i");
    writeBytes(dir.file("sub\\h2.txt"), "h");
    writeBytes(dir.file("sub\\v2.txt"), "v");
    setAttributes(dir.file("hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
    setAttributes(dir.file("system.txt"), FILE_ATTRIBUTE_SYSTEM);
    setAttributes(dir.file("sub\\h2.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    setAttributes(dir.file("hdir"), FILE_ATTRIBUTE_HIDDEN);
    setAttributes(dir.file("sdir"), FILE_ATTRIBUTE_SYSTEM);

    const Found search = startSearch(dir.path());
    EXPECT_EQ(search.files, (Names{"visible.txt", ".dotted", "sub\\v2.txt"}));
    EXPECT_EQ(search.searched, Names{"sub"});
    EXPECT_EQ(search.folders, Names{"sub"});

    const Found names = recurseFileNames(dir.path());
    EXPECT_EQ(names.files, (Names{"hidden.txt", "system.txt", "visible.txt", ".dotted",
                                  "sub\\h2.txt", "sub\\v2.txt"}));
}

// A junction or folder link is neither entered nor reported, as a root neither.
TEST(FolderRecursionWin32, FolderLinksAreNeitherFollowedNorReported)
{
    TempDir dir;
    const auto made = testing_support::makeFolderLink(dir);
    if (!made)
        GTEST_SKIP() << "this system can make no junction or symbolic link";

    const Found search = startSearch(made->root);
    EXPECT_EQ(search.files, Names{"plain.txt"});
    EXPECT_TRUE(search.searched.empty());
    EXPECT_TRUE(search.folders.empty());
    EXPECT_EQ(recurseFileNames(made->root).files, Names{"plain.txt"});
    EXPECT_TRUE(startSearch(made->link).files.empty());
    EXPECT_TRUE(recurseFileNames(made->link).files.empty());
}

TEST(FolderRecursionWin32, TheRootOfADriveKeepsItsSeparatorInPaths)
{
    const std::string drive = platform::windowsDirectory().substr(0, 2); // "C:"
    ASSERT_EQ(drive.size(), 2u);
    std::string root = drive + "\\";
    std::vector<std::string> found;
    struct Sink final : gather::FolderRecursionEvents
    {
        std::vector<std::string>* found;
        void FileFound(std::string& FileName) override { found->push_back(FileName); }
    } sink;
    sink.found = &found;
    FolderRecursion search(&sink);
    std::string mask;
    search.RecurseFileNames(root, mask, false);
    EXPECT_EQ(root, drive + "\\");
    for (const auto& path : found) {
        EXPECT_EQ(path.rfind(drive + "\\", 0), 0u) << path;
        EXPECT_EQ(path.find('\\', 3), std::string::npos) << path;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }
}

// Names that differ only in case are one file here, so the second spelling of a found file is a
// duplicate key and is refused.
TEST(FolderRecursionWin32, AFileMetUnderTwoSpellingsIsListedOnce)
{
    TempDir dir;
    writeBytes(dir.file("Report.Txt"), "r");
    gather::FileCollection collection;
    struct Adder final : gather::FolderRecursionEvents
    {
        gather::FileCollection* collection;
        void FileFound(std::string& FileName) override { collection->Add(FileName); }
    } adder;
    adder.collection = &collection;
    FolderRecursion search(&adder);
    std::string root = dir.path();
    search.StartSearch(root, false);
    ASSERT_EQ(collection.Count(), 1);

    std::string upper = dir.path();
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    EXPECT_EQ(collection.Add(upper + "\\REPORT.TXT"), nullptr);
    EXPECT_EQ(collection.Add(dir.file("report.txt")), nullptr);
    EXPECT_EQ(collection.Count(), 1);
    EXPECT_TRUE(collection.Contains(upper + "\\rEPORT.tXT"));
}
