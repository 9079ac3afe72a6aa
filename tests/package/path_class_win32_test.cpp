/*
 * Checks on Windows that the system's own Windows and system folders convert to %WINDIR% and
 * %WINSYSDIR% and back, that '/' after an expanded token becomes '\', and that ProgramFiles is
 * empty.
 */
#include "package/path_class.h"

#include <gtest/gtest.h>

// The system's own folders, as Windows reports them, convert both ways.
TEST(PathClassWin32, SystemFoldersConvertBothWays)
{
    const PathClass paths;
    const std::string windows = paths.WindowsDir();
    const std::string system = paths.WindowsSysDir();
    ASSERT_FALSE(windows.empty());
    // The system folder must start with the Windows folder, so the longer folder has to win.
    ASSERT_EQ(system.rfind(windows, 0), 0u) << system;

    std::string path = system + "\\drivers\\etc\\hosts";
    EXPECT_EQ(paths.ProcessPath(path, false), "%WINSYSDIR%\\drivers\\etc\\hosts");
    EXPECT_EQ(paths.ProcessPath(path, true), system + "\\drivers\\etc\\hosts");

    path = "%WINDIR%/temp/a.log";
    EXPECT_EQ(paths.ProcessPath(path, true), windows + "\\temp\\a.log");
    EXPECT_EQ(paths.ProgramFiles(), "");
}
