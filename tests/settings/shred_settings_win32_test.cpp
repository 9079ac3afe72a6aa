#include "settings/shred_settings.h"

#include "platform/file_ops.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include "platform/windows_api.h"

#include <gtest/gtest.h>

// Windows: read permission is no file attribute; a settings file cannot be read while another
// program holds it open without sharing. The defaults cannot replace it then either, and it is
// kept byte for byte with no temporary file left beside it.
TEST(ShredSettingsWin32, EnsureKeepsASettingsFileThatAnotherProgramHoldsOpen)
{
    SettingsFixture settings;
    const std::string path = SettingsFilePath();
    const std::string own = "<SHREDDING>\r\n<METHOD>3</METHOD>\r\n</SHREDDING>";
    testing_support::writeBytes(path, own);
    const HANDLE lock = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(platform::canOpenForReading(path));
    EnsureSettingsFile();
    ::CloseHandle(lock);

    EXPECT_EQ(testing_support::readBytes(path), own);
    const std::string folder = path.substr(0, path.rfind('\\'));
    EXPECT_EQ(testing_support::listNames(folder), std::vector<std::string>{"settings.ini"});
}
