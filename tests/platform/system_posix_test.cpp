#include "platform/file_ops.h"
#include "platform/system.h"
#include "support/scoped_env_posix.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// What the password database gives as the last resort: its home folder when that is a folder
// other users cannot write to, else nothing.
std::string accountConfigFolder()
{
    const struct passwd* account = ::getpwuid(::getuid());
    if (account == nullptr || account->pw_dir == nullptr || account->pw_dir[0] != '/')
        return {};
    struct stat st
    {
    };
    const std::string home = account->pw_dir;
    if (::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IWOTH) != 0)
        return {};
    return home + "/.config/orvane";
}

} // namespace

// The config folder is the user's own or none: a relative XDG_CONFIG_HOME, a folder anyone may
// write to and a missing HOME all pass to the next choice, which is never a shared folder.
TEST(SystemPosix, ConfigFolderIsTheUsersOwnOrNone)
{
    TempDir dir;
    const std::string own = dir.file("own");
    const std::string shared = dir.file("shared");
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0); // like /tmp
    ASSERT_TRUE(platform::folderIsShared(shared));
    ASSERT_FALSE(platform::folderIsShared(own));

    using Env = std::optional<std::string>;
    const struct
    {
        const char* name;
        Env xdg;
        Env home;
        std::string expected;
    } cases[] = {
        {"xdg", own, shared, own + "/orvane"},
        {"xdg not made yet", own + "/later", std::nullopt, own + "/later/orvane"},
        {"relative xdg", std::string("rel/config"), own, own + "/.config/orvane"},
        {"shared xdg", shared, own, own + "/.config/orvane"},
        {"empty xdg", std::string(), own, own + "/.config/orvane"},
        {"shared home", std::nullopt, shared, accountConfigFolder()},
        {"relative home", std::nullopt, std::string("."), accountConfigFolder()},
        {"neither", std::nullopt, std::nullopt, accountConfigFolder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        const testing_support::ScopedEnv home("HOME", c.home);
        const std::string folder = platform::userConfigFolder();
        EXPECT_EQ(folder, c.expected);
        EXPECT_NE(folder, "/tmp/orvane");
        EXPECT_NE(folder.rfind(shared, 0), 0u) << folder;
    }
}
