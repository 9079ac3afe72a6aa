/*
 * Checks how a saved package is expanded into the run's file list, using real files in a temporary
 * folder. The fixture writes files, saves a package of tasks beside them and expands it into
 * m_list with run::ListPackageExpander. Tests then compare the listed paths in order with
 * ItemCount and TotalSize. Cases cover file and folder tasks, files reached twice, the mask of
 * action 3, inputs that do not exist, and PackageClass::Initialize offering files to a
 * PackageFileTarget.
 */
#include "list/file_list.h"
#include "package/package_builder.h"
#include "package/package_class.h"
#include "platform/text.h"
#include "run/shred_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using mod_packagebuilder::PackageTask;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// A file task takes its file whatever the Action.
PackageTask fileTask(const std::string& path, std::int32_t action = 0)
{
    return PackageTask{.SystemAction = 0, .Action = action, .ActionPath = path};
}

// By the tests, Action 1 takes the folder's own files, 2 and 3 descend into subfolders, and only 3
// applies the mask.
PackageTask folderTask(const std::string& path, std::int32_t action, const std::string& mask = {})
{
    return PackageTask{.SystemAction = 1, .Mask = mask, .Action = action, .ActionPath = path};
}

// Real files in a temporary folder, a package of tasks over them, and the list the run works on.
class PackageAnalysisTest : public ::testing::Test
{
protected:
    // Splits on '/' and joins with platform::joinPath, so tests write relative paths one way on
    // every platform.
    std::string path(const std::string& relative) const
    {
        std::string full = m_dir.path();
        for (const std::string& part : split(relative))
            full = platform::joinPath(full, part);
        return full;
    }

    std::string file(const std::string& relative, const std::string& content)
    {
        const std::string full = path(relative);
        std::filesystem::create_directories(platform::folderPart(full));
        writeBytes(full, content);
        return full;
    }

    // The package lies inside the temporary folder, so a folder task over that folder meets the
    // package file too; EXPECT is used because ASSERT cannot return a value.
    std::string package(const std::vector<PackageTask>& tasks)
    {
        mod_packagebuilder::TaskList table;
        for (const PackageTask& t : tasks)
            table.Add(t, true);
        const std::string packagePath = path("p.pbf");
        EXPECT_TRUE(mod_packagebuilder::SavePackage(table, packagePath));
        return packagePath;
    }

    void expand(const std::vector<PackageTask>& tasks)
    {
        // Expansion appends to m_list, adding to whatever is listed already.
        run::ListPackageExpander().expandPackage(package(tasks), m_list);
    }

    std::vector<std::string> listed() const
    {
        std::vector<std::string> paths;
        for (const auto& entry : m_list.Entries())
            paths.push_back(entry->FileName());
        return paths;
    }

    static std::vector<std::string> split(const std::string& relative)
    {
        std::vector<std::string> parts;
        std::size_t begin = 0;
        // "logs/sub/z.log" gives logs, sub and z.log; a path without '/' gives one part.
        for (std::size_t slash; (slash = relative.find('/', begin)) != std::string::npos;
             begin = slash + 1)
            parts.push_back(relative.substr(begin, slash - begin));
        parts.push_back(relative.substr(begin));
        return parts;
    }

    TempDir m_dir;
    filelist::FileList m_list;
};

TEST_F(PackageAnalysisTest, FileTaskAndFolderTaskAddTheirFilesAndCountThem)
{
    const std::string a = file("a.txt", "0123456789");
    const std::string x = file("logs/x.log", "12345");
    file("logs/y.log", "");
    file("logs/sub/z.log", "not directly in logs");

    // The empty y.log is not listed, and sub/z.log is out of reach of action 1: two items, 10 + 5
    // = 15 bytes.
    expand({fileTask(a), folderTask(path("logs"), 1)});

    EXPECT_EQ(listed(), (std::vector<std::string>{a, x}));
    EXPECT_EQ(m_list.ItemCount(), 2);
    EXPECT_EQ(m_list.TotalSize(), 15);
    for (const auto& entry : m_list.Entries()) {
        EXPECT_EQ(entry->ListType(), gather::ValueClass::kFileEntry);
        EXPECT_FALSE(entry->IsPackage());
    }
}

TEST_F(PackageAnalysisTest, FileReachedTwiceIsAddedOnceWhereFirstFound)
{
    const std::string x = file("logs/x.log", "x");
    const std::string z = file("logs/sub/z.log", "z");
    const std::string c = file("c.txt", "c");

    // x comes from the first task, c from the file task, z from the recursive search; later
    // reaches of x are skipped, and three one-byte files give size 3.
    expand({folderTask(path("logs"), 1), fileTask(c, 2), folderTask(path("logs"), 2), fileTask(x)});

    // A file task takes its file whatever the Action; the subfolder search reports deepest first.
    EXPECT_EQ(listed(), (std::vector<std::string>{x, c, z}));
    EXPECT_EQ(m_list.ItemCount(), 3);
    EXPECT_EQ(m_list.TotalSize(), 3);
}

TEST_F(PackageAnalysisTest, FileListedAlreadyIsNeitherAddedNorCountedAgain)
{
    const std::string x = file("logs/x.log", "12345");
    const std::string w = file("logs/w.log", "1");
    // x is listed before expansion; it keeps its place and counts once, giving 5 + 1 = 6 bytes.
    ASSERT_TRUE(m_list.AddFileToList(x));

    expand({folderTask(path("logs"), 1)});

    EXPECT_EQ(listed(), (std::vector<std::string>{x, w}));
    EXPECT_EQ(m_list.ItemCount(), 2);
    EXPECT_EQ(m_list.TotalSize(), 6);
}

// Action 3 over one tree with several masks; the mask test is case-sensitive.
struct MaskCase
{
    const char* name;
    std::int32_t action;
    const char* mask;
    std::vector<std::string> expected; // relative to the tree, in the order found
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class PackageMask : public PackageAnalysisTest, public ::testing::WithParamInterface<MaskCase>
{
};

TEST_P(PackageMask, TakesTheFilesTheMaskLetThrough)
{
    file("t/a.log", "a");
    file("t/a.txt", "a");
    file("t/s/B.LOG", "b");
    file("t/s/LOG", "no dot");
    // By the cases, mask LOG takes a.log, B.LOG and the dotless LOG but not a.txt, while log takes
    // nothing; an empty mask takes all, the mask is ignored unless the action is 3, action 1 stays
    // in t, and actions 0 and -1 take nothing.
    expand({folderTask(path("t"), GetParam().action, GetParam().mask)});

    std::vector<std::string> expected;
    for (const std::string& relative : GetParam().expected)
        expected.push_back(path(relative));
    std::vector<std::string> found = listed();
    // Within one folder the order is the file system's.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Masks, PackageMask, ::testing::Values(
    MaskCase{"UpperCaseMask", 3, "LOG", {"t/s/B.LOG", "t/s/LOG", "t/a.log"}},
    MaskCase{"LowerCaseMaskTakesNothing", 3, "log", {}},
    MaskCase{"EmptyMaskTakesAll", 3, "", {"t/s/B.LOG", "t/s/LOG", "t/a.log", "t/a.txt"}},
    MaskCase{"MaskIgnoredWithoutAction3", 2, "LOG", {"t/s/B.LOG", "t/s/LOG", "t/a.log", "t/a.txt"}},
    MaskCase{"FolderOnly", 1, "", {"t/a.log", "t/a.txt"}},
    MaskCase{"UnknownActionTakesNothing", 0, "", {}},
    MaskCase{"MissingActionTakesNothing", -1, "", {}}),
    [](const ::testing::TestParamInfo<MaskCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(PackageAnalysisTest, MissingPackageFilesAndFoldersAddNothing)
{
    run::ListPackageExpander().expandPackage(path("no-such.pbf"), m_list);
    writeBytes(path("foreign.pbf"), "just some text");
    run::ListPackageExpander().expandPackage(path("foreign.pbf"), m_list);
    // A missing package, a file that is no package, tasks over missing paths, and SystemAction -1
    // even over an existing folder all leave the list empty.
    expand({fileTask(path("gone.txt")), folderTask(path("gone"), 2),
            PackageTask{.SystemAction = -1, .Action = -1, .ActionPath = m_dir.path()}});
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(m_list.ItemCount(), 0);
}

TEST_F(PackageAnalysisTest, OffersEachFileOnceWithItsFolderAndLength)
{
    file("x.txt", "x");
    mod_packagebuilder::TaskList tasks;
    // x.txt is reached by both tasks and p.pbf by the folder task, yet each is expected once.
    tasks.Add(folderTask(m_dir.path(), 1), true);
    tasks.Add(fileTask(path("x.txt")), true);
    ASSERT_TRUE(mod_packagebuilder::SavePackage(tasks, path("p.pbf")));

    class Offers final : public PackageFileTarget
    {
    public:
        void offerFile(const std::string& FileName, const platform::FileIdentity& Folder,
                       std::int64_t Length) override
        {
            offered.push_back(platform::namePart(FileName) + " " + std::to_string(Length));
            // Stays true only if every offer carried a known folder identity.
            identified = identified && Folder.known();
        }
        std::vector<std::string> offered;
        bool identified = true;
    } target;
    PackageClass analysis(tasks);
    analysis.Initialize(path("p.pbf"), target);

    // The package is a file of the folder as well.
    std::sort(target.offered.begin(), target.offered.end());
    EXPECT_EQ(
        target.offered,
        (std::vector<std::string>{
            "p.pbf " + std::to_string(std::filesystem::file_size(path("p.pbf"))), "x.txt 1"}));
    EXPECT_TRUE(target.identified);
    // PackageFiles counts the two distinct files.
    EXPECT_EQ(analysis.PackageFiles().Count(), 2);
}

} // namespace
