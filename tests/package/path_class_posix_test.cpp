/*
 * Tests how PathClass and platform::shellFolderValue find the known folders on POSIX systems: from
 * the XDG user-dirs file, from the XDG environment variables and from defaults under HOME. The
 * fixture points HOME at a temporary folder and unsets every XDG variable these cases use, so the
 * machine running the test has no influence. Each PathClass call reads the sources again, so a
 * test can rewrite the file or the environment between calls.
 */
#include "package/path_class.h"
#include "platform/known_folders.h"
#include "support/scoped_env_posix.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// A home folder of its own, with no XDG variable from the machine running the test.
class KnownFoldersTest : public ::testing::Test
{
protected:
    void writeUserDirs(const std::string& text)
    {
        // XDG_CONFIG_HOME is unset, so the user-dirs file is looked for under $HOME/.config.
        std::filesystem::create_directories(m_home.file(".config"));
        writeBytes(m_home.file(".config/user-dirs.dirs"), text);
    }
    std::string home() const { return m_home.path(); }

    TempDir m_home;
    // A ScopedEnv holds its setting for the fixture's lifetime; std::nullopt unsets the variable.
    ScopedEnv m_homeVar{"HOME", m_home.path()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnv m_data{"XDG_DATA_HOME", std::nullopt};
    ScopedEnv m_cache{"XDG_CACHE_HOME", std::nullopt};
    ScopedEnv m_desktop{"XDG_DESKTOP_DIR", std::nullopt};
    ScopedEnv m_documents{"XDG_DOCUMENTS_DIR", std::nullopt};
};

TEST_F(KnownFoldersTest, DesktopTokenNamesTheUsersDesktopBothWays)
{
    // The "$HOME" in the value is replaced by the fixture's home folder.
    writeUserDirs("# written by xdg-user-dirs-update\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    std::filesystem::create_directories(m_home.file("Schreibtisch"));
    writeBytes(m_home.file("Schreibtisch/notes.txt"), "notes");

    std::string path = "%DESKTOP%\\notes.txt";
    // Towards absolute, %DESKTOP% expands to the folder from the user-dirs file, the backslash
    // becomes '/', and the result is also written back into path.
    EXPECT_EQ(PathClass().ProcessPath(path, true), home() + "/Schreibtisch/notes.txt");
    EXPECT_EQ(path, home() + "/Schreibtisch/notes.txt");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    // Back towards tokens, the leading desktop folder becomes %DESKTOP% again and the separator
    // stays '/'.
    EXPECT_EQ(PathClass().ProcessPath(path, false), "%DESKTOP%/notes.txt");
    EXPECT_EQ(path, "%DESKTOP%/notes.txt");
}

TEST_F(KnownFoldersTest, FoldersFollowTheXdgDirectoriesAtEveryCall)
{
    // No user-dirs file yet: the desktop where the XDG default puts it, documents unknown.
    EXPECT_EQ(PathClass().Desktop(), home() + "/Desktop");
    // Documents has no default, so with no user-dirs entry Personal is empty.
    EXPECT_EQ(PathClass().Personal(), "");
    EXPECT_EQ(PathClass().LocalAppData(), home() + "/.local/share");
    EXPECT_EQ(PathClass().Programs(), home() + "/.local/share/applications");
    EXPECT_EQ(PathClass().Cache(), home() + "/.cache");
    EXPECT_EQ(PathClass().Startup(), home() + "/.config/autostart");
    // Cookies and WindowsDir have no folder on this system.
    EXPECT_EQ(PathClass().Cookies(), "");
    EXPECT_EQ(PathClass().WindowsDir(), "");

    // Read again at the next call: an entry naming the home folder means "disabled", later
    // assignments win, and a quoted "\" escapes.
    writeUserDirs("XDG_DESKTOP_DIR=\"$HOME\"\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n"
                  "XDG_DOCUMENTS_DIR=\"/srv/Docs \\\"A\\\"/\"\n"
                  "XDG_PICTURES_DIR=\"relative/pics\"\n"
                  "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    EXPECT_EQ(PathClass().Desktop(), "");
    // The second documents line replaces the first; the escaped quotes become plain quotes and the
    // trailing '/' is dropped.
    EXPECT_EQ(PathClass().Personal(), "/srv/Docs \"A\"");
    // "relative/pics" is not absolute, so the entry is ignored and no picture folder is reported.
    EXPECT_EQ(PathClass().MyPictures(), "");
    EXPECT_EQ(PathClass().Templates(), home() + "/Vorlagen");

    // Base directories: absolute values count, relative ones are ignored.
    ScopedEnv data("XDG_DATA_HOME", "/data/u");
    // "cache" is relative, so Cache keeps its $HOME/.cache default.
    ScopedEnv cache("XDG_CACHE_HOME", "cache");
    EXPECT_EQ(PathClass().LocalAppData(), "/data/u");
    // Programs follows the data folder: $XDG_DATA_HOME/applications.
    EXPECT_EQ(PathClass().Programs(), "/data/u/applications");
    EXPECT_EQ(PathClass().Cache(), home() + "/.cache");
}

TEST_F(KnownFoldersTest, UserDirsUnderXdgConfigHomeAndFromTheEnvironment)
{
    TempDir config;
    // With XDG_CONFIG_HOME set, the user-dirs file is read from there rather than from
    // $HOME/.config.
    ScopedEnv configVar("XDG_CONFIG_HOME", config.path());
    writeBytes(config.file("user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    ScopedEnv documents("XDG_DOCUMENTS_DIR", home() + "/Documents");
    EXPECT_EQ(platform::shellFolderValue("Desktop"), home() + "/Bureau");
    // A documents folder given in the environment is used when the user-dirs file has no entry for
    // it.
    EXPECT_EQ(platform::shellFolderValue("Personal"), home() + "/Documents");
    EXPECT_EQ(platform::shellFolderValue("Startup"), config.path() + "/autostart");
}

} // namespace
