/*
 * Checks package expansion against a real POSIX file system: tasks are saved with SavePackage,
 * expanded by run::ListPackageExpander into a filelist::FileList, and the listed paths compared.
 * One test resolves %DESKTOP% and Windows separators through the user-dirs file of a temporary
 * HOME, and checks that PackageClass::Initialize writes the resolved folder path back into its
 * table. The other shows that links and special files stay out of the list.
 */
#include "list/file_list.h"
#include "package/package_builder.h"
#include "package/package_class.h"
#include "run/shred_run.h"
#include "support/scoped_env_posix.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

using mod_packagebuilder::PackageTask;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> listed(const filelist::FileList& list)
{
    std::vector<std::string> paths;
    for (const auto& entry : list.Entries())
        paths.push_back(entry->FileName());
    return paths;
}

TEST(PackageAnalysisPosix, TokenPathsNameTheUsersDesktop)
{
    TempDir home;
    // HOME points at the temporary folder and both XDG variables are unset, so the desktop comes
    // from $HOME/.config/user-dirs.dirs, which names Bureau.
    ScopedEnv homeVar("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv desktopVar("XDG_DESKTOP_DIR", std::nullopt);
    fs::create_directories(home.file(".config"));
    writeBytes(home.file(".config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    fs::create_directories(home.file("Bureau/old"));
    writeBytes(home.file("Bureau/notes.txt"), "notes");
    writeBytes(home.file("Bureau/old/a.txt"), "a");

    mod_packagebuilder::TaskList tasks;
    // Made on Windows: its separators.
    tasks.Add(PackageTask{.ActionPath = "%DESKTOP%\\notes.txt"}, true);
    tasks.Add(PackageTask{.SystemAction = 1, .Action = 1, .ActionPath = "%DESKTOP%\\old"}, true);
    ASSERT_TRUE(mod_packagebuilder::SavePackage(tasks, home.file("p.pbf")));

    filelist::FileList list;
    // Built over the same table; Initialize below writes resolved paths back into it.
    PackageClass analysis(tasks);
    run::ListPackageExpander().expandPackage(home.file("p.pbf"), list);
    // Backslashes count as separators and %DESKTOP% becomes the Bureau folder.
    EXPECT_EQ(listed(list), (std::vector<std::string>{home.file("Bureau/notes.txt"),
                                                      home.file("Bureau/old/a.txt")}));

    // The folder task's path is absolute in the table afterwards; the file task's stays.
    class Ignore final : public PackageFileTarget
    {
        // Offers are ignored; only the change to the table is checked.
        void offerFile(const std::string&, const platform::FileIdentity&, std::int64_t) override {}
    } ignore;
    analysis.Initialize(home.file("p.pbf"), ignore);
    EXPECT_EQ(tasks.Rows()[1].ActionPath, "%DESKTOP%\\notes.txt");
    EXPECT_EQ(tasks.Rows()[2].ActionPath, home.file("Bureau/old"));
}

TEST(PackageAnalysisPosix, LinksAndSpecialFilesAreNeverTaken)
{
    TempDir dir;
    TempDir elsewhere;
    writeBytes(elsewhere.file("secret.txt"), "secret");
    fs::create_directories(elsewhere.file("tree"));
    writeBytes(elsewhere.file("tree/inside.txt"), "inside");
    fs::create_directories(dir.file("t"));
    writeBytes(dir.file("t/own.txt"), "own");
    // A file link and a folder link pointing outside the tree, and a FIFO beside a regular file.
    fs::create_symlink(elsewhere.file("secret.txt"), dir.file("t/link.txt"));
    fs::create_directory_symlink(elsewhere.file("tree"), dir.file("t/linked"));
    ASSERT_EQ(::mkfifo(dir.file("t/pipe").c_str(), 0600), 0);

    mod_packagebuilder::TaskList tasks;
    tasks.Add(PackageTask{.ActionPath = dir.file("t/link.txt")}, true);
    tasks.Add(PackageTask{.ActionPath = dir.file("t/pipe")}, true);
    tasks.Add(PackageTask{.SystemAction = 1, .Action = 2, .ActionPath = dir.file("t")}, true);
    ASSERT_TRUE(mod_packagebuilder::SavePackage(tasks, dir.file("p.pbf")));

    filelist::FileList list;
    run::ListPackageExpander().expandPackage(dir.file("p.pbf"), list);
    // Naming the link or the pipe in a file task, or walking the tree past the folder link, brings
    // in nothing but the regular file.
    EXPECT_EQ(listed(list), std::vector<std::string>{dir.file("t/own.txt")});
}

} // namespace
