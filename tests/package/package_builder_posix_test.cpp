#include "package/package_builder.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

TEST(PackageFileSave, FolderWithoutWritePermissionReportsFailureAndKeepsTheOldFile)
{
    // The save runs as another user where it can (root writes anywhere), else as this one.
    std::string reason;
    const bool asOtherUser = testing_support::canSwitchUser(reason);
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), asOtherUser ? 0755 : 0555), 0);
    // The old package may be written, its folder may not.
    writeBytes(dir.file("p.pbf"), "old package");
    ASSERT_EQ(::chmod(dir.file("p.pbf").c_str(), 0666), 0);

    const int result = testing_support::runInChild(
        [&] {
            mod_packagebuilder::TaskList table;
            table.Add(mod_packagebuilder::PackageTask{.ActionPath = "/a"}, true);
            return mod_packagebuilder::SavePackage(table, dir.file("p.pbf")) ? 1 : 0;
        },
        asOtherUser);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readBytes(dir.file("p.pbf")), "old package");
    EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{"p.pbf"});
}
