#include "settings/shred_settings.h"

#include "platform/file_ops.h"
#include "platform/system.h"
#include "support/scoped_env_posix.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Linux: a settings file without read permission cannot be opened, so the defaults replace it.
TEST(ShredSettingsPosix, EnsureWritesDefaultsWhenFileCannotBeRead)
{
    SettingsFixture settings;
    const std::string path = SettingsFilePath();
    testing_support::writeBytes(path, "<SHREDDING><METHOD>3</METHOD></SHREDDING>");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (platform::canOpenForReading(path))
        GTEST_SKIP() << "running with rights that read any file";
    EnsureSettingsFile();
    LoadSettings();
    EXPECT_EQ(CurrentSettings, kDefaultSettings);
}

namespace {

// /tmp/orvane/settings.ini made by this test with a METHOD that no save ever writes, removed
// again at the end. Made only when nothing is there yet (mkdir fails on anything present).
class SharedFolderTrap
{
public:
    SharedFolderTrap()
    {
        if (::mkdir(kFolder, 0755) != 0)
            return;
        m_made = true;
        testing_support::writeBytes(file(), kBytes);
    }
    ~SharedFolderTrap()
    {
        if (!m_made)
            return;
        ::unlink(file().c_str());
        ::rmdir(kFolder);
    }
    SharedFolderTrap(const SharedFolderTrap&) = delete;
    SharedFolderTrap& operator=(const SharedFolderTrap&) = delete;

    bool made() const { return m_made; }
    static std::string file() { return std::string(kFolder) + "/settings.ini"; }
    // Only the trap itself is in its folder, as it was written.
    bool untouched() const
    {
        return testing_support::listNames(kFolder) == std::vector<std::string>{"settings.ini"} &&
               testing_support::readBytes(file()) == kBytes;
    }

private:
    static constexpr const char* kFolder = "/tmp/orvane";
    static constexpr const char* kBytes = "<SHREDDING><METHOD>31999</METHOD></SHREDDING>";
    bool m_made = false;
};

} // namespace

// Without HOME and XDG_CONFIG_HOME nothing is read from or written to a shared folder, and
// without any folder of the user's own the program runs on the defaults and writes nothing.
TEST(ShredSettingsPosix, NoSharedFolderIsEverUsedForTheSettings)
{
    const testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    const testing_support::ScopedEnv home("HOME", std::nullopt);
    const SharedFolderTrap trap;
    const std::string previous = SettingsFilePath();

    // No program folder to use: the settings come from the account's own folder, or nowhere.
    const std::string path = SettingsFilePathFor("", platform::userConfigFolder());
    EXPECT_NE(path.rfind("/tmp/", 0), 0u) << path;
    SetSettingsFilePath(path);
    LoadSettings(); // only read: this may be the real settings file of the account
    EXPECT_NE(CurrentSettings.METHOD, 31999);

    SetSettingsFilePath(SettingsFilePathFor("", ""));
    EXPECT_EQ(SettingsFilePath(), "");
    CurrentSettings = ShredSettings{};
    LoadSettings();
    EXPECT_EQ(CurrentSettings, kDefaultSettings);
    EnsureSettingsFile();
    EXPECT_FALSE(WriteDefaultSettings());
    EXPECT_FALSE(SaveSettings(kDefaultSettings));

    SetSettingsFilePath(previous);
    CurrentSettings = ShredSettings{};
    if (!trap.made())
        GTEST_SKIP() << "/tmp/orvane was there already; the trap was not set";
    EXPECT_TRUE(trap.untouched());
}

// The program's folder holds the settings only when it is a build folder or a portable copy with
// its own settings.ini, the user can write to it and others cannot. An installed program keeps
// them in the user's config folder, also when run as root from a bin/ that root may write to.
TEST(ShredSettingsPosix, ProgramFolderIsUsedOnlyForABuildOrAPortableCopy)
{
    testing_support::TempDir dir;
    const std::string config = dir.file("config");
    const auto folder = [&dir](const char* name, mode_t mode, std::vector<const char*> files) {
        const std::string path = dir.file(name);
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
        for (const char* file : files)
            testing_support::writeBytes(path + "/" + file, "");
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    };
    const std::string installed = folder("installed", 0755, {"orvane"});
    const std::string build = folder("build", 0755, {"orvane", "CMakeCache.txt"});
    const std::string portable = folder("portable", 0700, {"orvane", "settings.ini"});
    const std::string shared = folder("shared", 01777, {"settings.ini", "CMakeCache.txt"});
    const std::string readOnly = folder("read-only", 0555, {"settings.ini"});
    const bool root = ::geteuid() == 0;

    const struct
    {
        std::string program;
        std::string config;
        std::string expected;
    } cases[] = {
        {installed, config, config + "/settings.ini"},
        {build, config, build + "/settings.ini"},
        {portable, config, portable + "/settings.ini"},
        {shared, config, config + "/settings.ini"},
        // Root may write anywhere: a settings.ini there is a portable copy of root's own.
        {readOnly, config, (root ? readOnly : config) + "/settings.ini"},
        {dir.file("missing"), config, config + "/settings.ini"},
        {installed, "", ""},
        {shared, "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + " | " + c.config);
        EXPECT_EQ(SettingsFilePathFor(c.program, c.config), c.expected);
    }
    ::chmod(readOnly.c_str(), 0700); // so that the temporary folder can go
}

// A settings file kept elsewhere and linked into place stays linked after a save.
TEST(ShredSettingsPosix, SavingThroughALinkedSettingsFileKeepsTheLink)
{
    testing_support::TempDir dir;
    const std::string target = dir.file("dotfiles.ini");
    const std::string link = dir.file("settings.ini");
    testing_support::writeBytes(target, "<KEEP>x</KEEP>\r\n");
    ASSERT_EQ(::symlink("dotfiles.ini", link.c_str()), 0);
    const std::string previous = SettingsFilePath();
    SetSettingsFilePath(link);

    ShredSettings changed = kDefaultSettings;
    changed.METHOD = 3;
    EXPECT_TRUE(SaveSettings(changed));
    LoadSettings();
    EXPECT_EQ(CurrentSettings, changed);

    SetSettingsFilePath(previous);
    CurrentSettings = ShredSettings{};
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::string text = testing_support::readBytes(target);
    EXPECT_NE(text.find("<KEEP>x</KEEP>"), std::string::npos);
    EXPECT_NE(text.find("<METHOD>3</METHOD>"), std::string::npos);
    EXPECT_EQ(testing_support::listNames(dir.path()),
              (std::vector<std::string>{"dotfiles.ini", "settings.ini"}));
}
